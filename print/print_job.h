// The print job on the default printer, as the window's File > Print and the
// list-file batch start it.
#pragma once
#include <cstdint>

#include "platform/window.h"

// Prints the current date in the page style (0..12, 100, 101) on the
// default printer, as one job with the settings' copies; reports its own
// failures with ShowMessage. Returns 1 when the job was printed, 0 otherwise.
int StartPrintJob(int16_t pageStyle);

// The print options dialog "MayanPrintOptions", run modally over owner. Its
// Print button stores the chosen style, colour choice and copies in the
// settings and returns non-zero; Set and Cancel return 0.
LParam RunPrintOptionsDialog(Hwnd owner);
