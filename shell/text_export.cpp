// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/text_export.h"

#include <string>

#include "engine/oracle.h"
#include "engine/program_day.h"
#include "platform/files/output_file.h"

// Replaces the export file in one call, collecting the cause locally, so error may be null and is
// untouched on success.
int WriteTextExport(std::string* error) {
  std::string why;
  if (ReplaceFileContents(TextExportName(), TextExportContents(), why)) return 1;
  if (error) *error = why;
  return 0;
}
