// zentrik-console: the report of one date in the terminal.
#include "console/report.h"

int main(int argc, char** argv) { return RunConsoleEdition(argc, argv); }
