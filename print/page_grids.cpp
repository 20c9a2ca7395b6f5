// Placeholder page routines until the multi-day grids land.
#include "print/page_styles.h"
int PageNextTwoWeeks(Dc&) { return 1; }
int PageAdvanced3x3(Dc&) { return 1; }
int PageAdvanced5x3(Dc&) { return 1; }
