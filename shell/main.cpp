// zentrik: the desktop program. Until the window exists it prints pages to
// files (--print-to) and otherwise the console report.
#include "console/report.h"

int main(int argc, char** argv) { return RunConsoleEdition(argc, argv); }
