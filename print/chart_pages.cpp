// Placeholder page routines until the chart pages land.
#include "print/page_styles.h"
int PageTzolkin(Dc&) { return 1; }
int PageKinDays(Dc&) { return 1; }
int PageTzolkinAndKinDays(Dc&) { return 1; }
int PageWavespell(Dc&) { return 1; }
int PageCycles(Dc&) { return 1; }
