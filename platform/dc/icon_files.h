// SPDX-License-Identifier: GPL-3.0-or-later
// The program's icon as files for the desktop's icon theme: PNG images of a
// given size and a scalable SVG drawing, both painted by the icon's painter
// on a transparent background (only what the painter draws is opaque).
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "platform/dc/gdi.h"

// Paints a picture into the square (0, 0, size, size) of dc.
using SquarePainter = std::function<void(Dc& dc, int16_t size)>;

// Writes a size x size PNG image; size from 1 to 4096. The graphics libraries
// must be ready (InitOffscreenGraphics). False and error on failure.
bool WriteIconPng(const std::string& path, int size, const SquarePainter& paint, std::string& error);

// Writes an SVG drawing whose view box is size x size device units; size
// from 1 to 4096. False and error on failure.
bool WriteIconSvg(const std::string& path, int size, const SquarePainter& paint, std::string& error);
