// SPDX-License-Identifier: GPL-3.0-or-later
// Printing a page style into a PDF or PNG file, exactly as a print job runs
// it on a printer: the page routine once per copy, one page each.
#pragma once
#include <string>

#include "platform/dc/page_output.h"

struct PrintToFileRequest {
  PageOutputOptions output;
  int style = 0;   // page style; one without a routine gives blank pages
  int copies = 1;  // at least 1
};

// Prints CurrentDate's pages into an open output, after the pages already in
// it: the style's page routine once per copy (a blank page each when the style
// has none). Returns false with error filled when a routine or a page failed.
bool PrintPagesInto(PageOutput& output, int style, int copies, std::string& error);

// Prints CurrentDate's pages (BuildOracleText must have run). Returns true
// when every page reached the file(s); else false with error filled, and no
// file under the final name. warning is set for a style without a routine.
bool PrintToFile(const PrintToFileRequest& request, std::string& error, std::string& warning);
