// SPDX-License-Identifier: GPL-3.0-or-later
// The pages of a print request as the print preview shows them: each page
// the job would print, drawn by the style's page routine as the job draws
// it.
#pragma once
#include <string>

#include "platform/dc/page_output.h"
#include "platform/window/print_preview.h"
#include "print/print_job.h"

// The sheet a preview shows a request on: the one `--print-to` draws on by
// default (US Letter, its quarter-inch margin, 300 dots per inch, the
// printer's resolution), turned to the request's orientation, else to the
// style's own. The printer's own paper is known only once a job opens it.
PageOutputOptions PreviewSheet(const PrintRequest& request);

// The request's pages on that sheet: one per copy, none when the job would
// print nothing (no copies, a style without a page routine); each drawn by
// the style's routine with the request's day and paint options, as the
// print job draws it. summary is what the preview says of them.
PreviewPages PreviewOfRequest(const PrintRequest& request, std::string summary);
