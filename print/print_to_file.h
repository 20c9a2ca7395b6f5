// SPDX-License-Identifier: GPL-3.0-or-later
// Printing a page style into a PDF or PNG file, exactly as a print job runs
// it on a printer: the page routine once per copy, one page each.
#pragma once
#include <string>

#include "platform/dc/page_output.h"
#include "print/page_styles.h"

struct PrintToFileRequest {
  PageOutputOptions output;
  PrintPages pages;
};

// Prints the pages into an open output, after the pages already in it: the
// style's page routine once per copy (a blank page each when the style has
// none). Returns false with error filled when a page could not be written.
bool PrintPagesInto(PageOutput& output, const PrintPages& pages, std::string& error);

// Prints the request's pages. Returns true when every page reached the
// file(s); else false with error filled, and no file under the final name.
// warning is set for a style without a routine.
bool PrintToFile(const PrintToFileRequest& request, std::string& error, std::string& warning);
