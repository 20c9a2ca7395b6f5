// SPDX-License-Identifier: GPL-3.0-or-later
// Dialog rules that both window backends follow the same way: the owner's
// side of a modal dialog, which radio buttons form a group, the range an
// edit selection may take, the selection a list box may hold.
#pragma once
#include <cstddef>
#include <span>

#include "platform/window/templates.h"
#include "platform/window/window_backend.h"

// A modal loop (a dialog box, a message box) from construction to
// destruction: the modal depth is one more, and the owner (0: none) is
// disabled. At the end the owner, if it still exists, is enabled again
// unless it was disabled before.
class ModalScope {
 public:
  ModalScope(WindowBackend& backend, int& depth, Hwnd owner);
  ~ModalScope();
  ModalScope(const ModalScope&) = delete;
  ModalScope& operator=(const ModalScope&) = delete;

 private:
  WindowBackend& backend_;
  int& depth_;
  Hwnd owner_;
  bool ownerWasDisabled_;
};

// Whether items[index] starts a group of auto radio buttons: a radio button
// with StyleGroup, or one after an item that is not a radio button. Checking
// one radio button unchecks the others of its group.
bool StartsRadioGroup(std::span<const DialogItem> items, std::size_t index);

// The group of the radio button items[index], as [first, end) indices; for
// an item that is not a radio button, that item alone.
struct ItemRange {
  std::size_t first, end;
};
ItemRange RadioGroupOf(std::span<const DialogItem> items, std::size_t index);

// An edit field's selection from start to end in a text of length
// characters: start within [0, length], end within [start, length].
struct TextSelection {
  int start, end;
};
TextSelection ClampSelection(int length, int start, int end);

// The selection of a list of count items after selecting index: index when
// it names an item, else -1 (none).
inline int ListSelection(int count, int index) { return index >= 0 && index < count ? index : -1; }
