// SPDX-License-Identifier: GPL-3.0-or-later
// Shift+Delete: the list file opened in the user's editor.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/launch/text_editor.h"

// Creates the list file's folder (0700, with missing parents) and the file
// itself, empty (0600), when they are missing, so that an editor opens
// something; an existing file is left as it is. false with error filled when
// they cannot be made.
bool EnsureListFile(const std::string& path, std::string& error);

// Makes sure the list file exists, then starts opening it in the user's
// text editor at tick now (TextEditorOpening). nullptr with error filled
// when the file cannot be made.
std::unique_ptr<TextEditorOpening> OpenListFileInEditor(ProgramLauncher& launcher,
                                                        const std::string& path, uint32_t now,
                                                        std::string& error);
