// SPDX-License-Identifier: GPL-3.0-or-later
// The graphics module's entry points (its table, module.cpp): Qt's side of
// InitOffscreenGraphics, OpenPageOutput and CreateImageSurface.
#pragma once
#include <memory>
#include <string>

#include "platform/dc/image_surface.h"
#include "platform/dc/page_output.h"

void QtInitOffscreenGraphics(int& argc, char** argv);
std::unique_ptr<PageOutput> QtOpenPageOutput(const PageOutputOptions& options, std::string& error);
std::unique_ptr<ImageSurface> QtCreateImageSurface(int width, int height, int dpi);
