// SPDX-License-Identifier: GPL-3.0-or-later
#include "print/print_to_file.h"

#include "print/page_styles.h"

bool PrintToFile(const PrintToFileRequest& request, std::string& error, std::string& warning) {
  if (request.copies < 1) {
    error = "nothing to print: the number of copies is " + std::to_string(request.copies);
    return false;
  }
  PageRoutine routine = FindPageRoutine(request.style);
  if (!routine)
    warning = "page style " + std::to_string(request.style) +
              " has no page routine; the page is blank";

  std::unique_ptr<PageOutput> output = OpenPageOutput(request.output, error);
  if (!output) return false;
  // On failure the output's destructor removes what it wrote.
  if (!PrintPagesInto(*output, request.style, request.copies, error)) return false;
  return output->Finish(error);
}

bool PrintPagesInto(PageOutput& output, int style, int copies, std::string& error) {
  PageRoutine routine = FindPageRoutine(style);
  for (int copy = 0; copy < copies; ++copy) {
    Dc& dc = output.BeginPage();
    if (routine && routine(dc) < 0) {
      error = "page style " + std::to_string(style) + " failed";
      return false;
    }
    if (!output.EndPage()) {
      output.Finish(error);
      if (error.empty()) error = "cannot write the page";
      return false;
    }
  }
  return true;
}
