// Shift+Delete: the list file opened in the user's editor.
#pragma once
#include <string>
#include <vector>

#include "platform/launcher.h"

// The commands tried for path, in order: $VISUAL, the desktop's handler for
// the file (xdg-open), $EDITOR. A variable's value is split at blanks into a
// program and its own arguments (no quoting, no shell); path is added as one
// more, single argument. Empty variables are left out.
std::vector<std::vector<std::string>> ListEditorCommands(const std::string& path);

// Creates the list file's folder (0700, with missing parents) and the file
// itself, empty (0600), when they are missing; an existing file is left as
// it is. false with error filled when they cannot be made.
bool EnsureListFile(const std::string& path, std::string& error);

// Makes sure the list file exists, then starts the first editor command that
// can be started. false with error filled when the file cannot be made or no
// editor could be started.
bool OpenListFileInEditor(ProgramLauncher& launcher, const std::string& path, std::string& error);
