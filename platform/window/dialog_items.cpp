// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/window/dialog_items.h"

#include <algorithm>

namespace {

bool IsRadio(const DialogItem& item) { return item.kind == Control::AutoRadioButton; }

}  // namespace

ModalScope::ModalScope(WindowBackend& backend, int& depth, Hwnd owner)
    : backend_(backend), depth_(depth), owner_(owner),
      ownerWasDisabled_(owner != 0 && backend.EnableWindow(owner, false)) {
  ++depth_;
}

ModalScope::~ModalScope() {
  // With two nested scopes on one owner, the inner one finds it already disabled and leaves it so;
  // the outer one enables it.
  if (owner_ != 0 && backend_.IsWindow(owner_)) backend_.EnableWindow(owner_, !ownerWasDisabled_);
  --depth_;
}

bool StartsRadioGroup(std::span<const DialogItem> items, std::size_t index) {
  if (index >= items.size() || !IsRadio(items[index])) return false;
  return index == 0 || (items[index].style & StyleGroup) != 0 || !IsRadio(items[index - 1]);
}

ItemRange RadioGroupOf(std::span<const DialogItem> items, std::size_t index) {
  if (index >= items.size() || !IsRadio(items[index])) return {index, index + 1};
  // Both scans stay inside a run of radio buttons, as index 0 or a non-radio before it ends the
  // first. For group radio, radio, edit, index 1 gives {0, 2}.
  std::size_t first = index;
  while (!StartsRadioGroup(items, first)) --first;
  std::size_t end = first + 1;
  while (end < items.size() && IsRadio(items[end]) && !StartsRadioGroup(items, end)) ++end;
  return {first, end};
}

TextSelection ClampSelection(int length, int start, int end) {
  const int from = std::clamp(start, 0, length);
  // from is already within the text, so the bounds are in order: length 5, start 7, end 2 gives
  // {5, 5}.
  return {from, std::clamp(end, from, length)};
}
