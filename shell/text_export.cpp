#include "shell/text_export.h"

#include <string>

#include "engine/oracle.h"
#include "platform/output_file.h"

int WriteTextExport() {
  std::string error;
  return ReplaceFileContents(TextExportName(), TextExportContents(), error) ? 1 : 0;
}
