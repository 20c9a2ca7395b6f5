// Shift+Delete: the list file opened in the user's editor.
#pragma once
#include <string>

#include "platform/launch/launcher.h"

// Creates the list file's folder (0700, with missing parents) and the file
// itself, empty (0600), when they are missing, so that an editor opens
// something; an existing file is left as it is. false with error filled when
// they cannot be made.
bool EnsureListFile(const std::string& path, std::string& error);

// Makes sure the list file exists, then starts the user's text editor on it
// (LaunchTextEditor). false with error filled when the file cannot be made
// or no editor could be started.
bool OpenListFileInEditor(ProgramLauncher& launcher, const std::string& path, std::string& error);
