// Start-up of the platform's GUI side.
#pragma once

// True when a window system can be reached (an X11 or Wayland display).
bool DisplayAvailable();
// Prepares the graphics libraries for drawing without a window (images,
// PDFs); must precede OpenPageOutput. Safe to call once per process.
void InitOffscreenGraphics(int& argc, char** argv);
