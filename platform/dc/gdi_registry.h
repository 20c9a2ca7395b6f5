// SPDX-License-Identifier: GPL-3.0-or-later
// The layer's account of drawing objects: every created pen, brush, font and
// bitmap until it is deleted, and the faults seen on the way (refused
// deletions, selections of objects that do not exist). The object audit of
// the recording backend reads it.
#pragma once
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/dc/gdi.h"

struct GdiRegistry {
  uint64_t nextSerial = 1;               // serial of the next created object
  std::unordered_set<GdiObject*> live;   // created, not yet deleted (stock objects excluded)
  std::vector<std::string> faults;       // in the order they happened
};

// The one registry of the process.
GdiRegistry& Registry();
// "pen #12 (width 250, colour 0x0000FF)" and the like, for fault texts.
std::string DescribeObject(const GdiObject& object);
