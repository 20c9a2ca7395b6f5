// SPDX-License-Identifier: GPL-3.0-or-later
// The Insert key's text export: the current date's text in zkYYMMDD.txt in
// the current directory.
#pragma once
#include <string>

// Writes TextExportContents() to TextExportName() in the current directory,
// replacing an older file of that name whole. Returns 1, or 0 when the file
// cannot be written (the target is not a regular file, the directory is not
// writable, the disk is full): then an older file stays as it was, and error,
// when given, says why. The date and text are untouched either way.
int WriteTextExport(std::string* error = nullptr);
