// SPDX-License-Identifier: GPL-3.0-or-later
#include "print/print_to_file.h"

#include "platform/i18n/messages.h"
#include "print/page_styles.h"

// Prints a request into files: PrintToFile refuses a copy count below 1 before it opens the
// output, then PrintPagesInto draws one page per copy, and Finish completes the output.
bool PrintToFile(const PrintToFileRequest& request, std::string& error, std::string& warning) {
  const PrintPages& pages = request.pages;
  if (pages.copies < 1) {
    error = Fill(Tr(N_("nothing to print: the number of copies is %1$s")),
                 {std::to_string(pages.copies)});
    return false;
  }
  if (!FindPageRoutine(pages.style))
    warning = Fill(Tr(N_("page style %1$s has no page routine; the page is blank")),
                   {std::to_string(pages.style)});

  std::unique_ptr<PageOutput> output = OpenPageOutput(request.output, error);
  if (!output) return false;
  // On failure the output's destructor removes what it wrote.
  if (!PrintPagesInto(*output, pages, error)) return false;
  return output->Finish(error);
}

bool PrintPagesInto(PageOutput& output, const PrintPages& pages, std::string& error) {
  const PageRoutine routine = FindPageRoutine(pages.style);
  for (int copy = 0; copy < pages.copies; ++copy) {
    PaintContext pc{output.BeginPage(), 1, pages.paint};
    if (routine) routine(pages.day, pc);
    if (!output.EndPage()) {
      // Finish is called here for the reason it may put into error; its result does not matter, as
      // the page has already failed. The general message below stands in only when error stays
      // empty.
      output.Finish(error);
      if (error.empty()) error = Tr(N_("cannot write the page"));
      return false;
    }
  }
  return true;
}
