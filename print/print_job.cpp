// Placeholder until the print job arrives: nothing is printed.
#include "print/print_job.h"

int StartPrintJob(int16_t) { return 0; }
LParam RunPrintOptionsDialog(Hwnd) { return 0; }
