// SPDX-License-Identifier: GPL-3.0-or-later
// The headless window backend (see platform/window/headless_window.h for what it
// implements and what it does not). All state lives in State, owned by the
// backend object.
#include "platform/window/headless_window.h"

#include <poll.h>

#include <algorithm>
#include <deque>
#include <utility>

#include "engine/charset.h"
#include "platform/window/dialog_items.h"
#include "platform/window/message_queue.h"
#include "platform/window/session.h"
#include "platform/window/window_registry.h"

namespace {

// The dialog font's average character, in pixels, for laying out items.
constexpr int kBaseX = 6, kBaseY = 13;

}  // namespace

// Windows refer to one another by handle, and 0 stands for none. The record behind a handle is
// looked up for each use, because a window procedure or a script may destroy windows while a
// method of the backend is still running.
struct HeadlessWindowBackend::State {
  WindowRegistry registry;
  // Owns the window and dialog records. A record keeps its address while others come and go, so a
  // pointer from Find holds until that window itself is erased.
  std::map<Hwnd, std::unique_ptr<HeadlessWindow>> windows;
  MessageQueue queue;
  std::map<std::string, std::deque<DialogScript>> scripts;
  std::deque<PreviewScript> previewScripts;
  // Windows, dialogs and dialog items all draw from this counter. It only rises, so the handle of
  // a destroyed window never comes to name another one.
  Hwnd nextHandle = 1;
  Hwnd main = 0;
  Hwnd focus = 0;
  int modalDepth = 0;
  int sessionFd = -1;
  std::vector<std::pair<int, std::function<void()>>> watches;  // WatchReadable
  // Exists from BeginPaint to the matching EndPaint; painting holds the handle it was begun for.
  std::unique_ptr<RecordingDc> paintDc;
  Hwnd painting = 0;
};

// --- HeadlessDialog ---

std::string HeadlessDialog::Name() const {
  HeadlessWindow* w = backend_.Find(handle_);
  return w != nullptr && w->dialog != nullptr ? std::string(w->dialog->name) : std::string();
}

// The pointer leads into the dialog's own item list, so it must not be kept once the dialog may
// have been destroyed. If two items share an id, the first in template order is found.
HeadlessItem* HeadlessDialog::Item(int id) const {
  HeadlessWindow* w = backend_.Find(handle_);
  if (w == nullptr) return nullptr;
  for (HeadlessItem& item : w->items)
    if (item.item.id == id) return &item;
  return nullptr;
}

std::string HeadlessDialog::AccessibleName(int id) const {
  HeadlessWindow* w = backend_.Find(handle_);
  HeadlessItem* item = Item(id);
  if (w == nullptr || item == nullptr || w->dialog == nullptr) return {};
  std::string label = ControlLabel(*w->dialog, id);
  if (!label.empty()) return label;
  // An edit field without a label has no name: its text is what the user typed. Other controls are
  // named by their own text.
  return item->item.kind == Control::Edit ? std::string() : item->text;
}

void HeadlessDialog::Type(int id, const std::string& text) {
  // Replaces the whole text and sends the dialog procedure no message.
  if (HeadlessItem* item = Item(id)) item->text = text;
}

std::string HeadlessDialog::Text(int id) const {
  HeadlessItem* item = Item(id);
  return item != nullptr ? item->text : std::string();
}

void HeadlessDialog::Press(int id) {
  HeadlessWindow* w = backend_.Find(handle_);
  HeadlessItem* item = Item(id);
  // A dialog that owns an open modal one is disabled, so a press on it does nothing, just as on a
  // disabled item.
  if (w == nullptr || item == nullptr || !item->enabled || !w->enabled) return;
  if (item->item.kind == Control::AutoRadioButton && w->dialog != nullptr) {
    // NewDialog makes one item for each template item, in the same order, so this position is
    // valid in both lists.
    const std::size_t index = std::size_t(item - w->items.data());
    const ItemRange group = RadioGroupOf(w->dialog->items, index);
    // The checks change before the command is sent, so the dialog procedure already sees the new
    // choice.
    for (std::size_t i = group.first; i < group.end; ++i) w->items[i].checked = i == index;
  }
  backend_.SendMessage(handle_, Msg::Command, WParam(id), 0);
}

void HeadlessDialog::Select(int listId, int index) {
  // -1 clears the selection. An index past the end leaves the old selection, whereas
  // ListBoxSetCurSel turns it into -1.
  if (HeadlessItem* item = Item(listId))
    if (index >= -1 && index < int(item->listItems.size())) item->listSelection = index;
}

bool HeadlessDialog::Ended() const {
  // A dialog that no longer exists counts as ended, so a script that loops until the end also
  // stops when the dialog is destroyed.
  HeadlessWindow* w = backend_.Find(handle_);
  return w == nullptr || w->ended;
}

// --- the test's side ---

HeadlessWindowBackend::HeadlessWindowBackend() : state_(std::make_unique<State>()) {}
HeadlessWindowBackend::~HeadlessWindowBackend() = default;

// Scripts for one name wait in order, and each answers one DialogBox call: two scripts for a name
// serve its first two showings.
void HeadlessWindowBackend::ScriptDialog(const std::string& name, DialogScript script) {
  state_->scripts[name].push_back(std::move(script));
}

void HeadlessWindowBackend::PressKey(Key key, bool control, bool shift) {
  HeadlessWindow* w = Find(state_->main);
  if (w == nullptr || !w->enabled) return;
  const uint32_t accelerator =
      uint32_t(key) | (control ? AccelControl : 0u) | (shift ? AccelShift : 0u);
  const int command = w->windowClass != nullptr && w->windowClass->menu != nullptr
                          ? AcceleratorCommand(*w->windowClass->menu, accelerator)
                          : 0;
  const Modifiers modifiers{control, shift};
  // A key that the menu knows as an accelerator arrives as its command instead of a key press. The
  // modifiers travel with the message, and IsKeyDown reports them once PeekMessage has taken it.
  if (command != 0)
    state_->queue.PostInput({state_->main, Msg::Command, WParam(command), 0}, modifiers);
  else
    state_->queue.PostInput({state_->main, Msg::KeyDown, WParam(key), 0}, modifiers);
}

void HeadlessWindowBackend::Click(int x, int y) {
  HeadlessWindow* w = Find(state_->main);
  if (w == nullptr || !w->enabled) return;
  const LParam at = PackPoint(x, y);
  // The move goes first, so the procedure knows the pointer's position before the button goes
  // down. Nothing is handled until the queue is pumped.
  state_->queue.Post({state_->main, Msg::MouseMove, 0, at});
  state_->queue.Post({state_->main, Msg::LButtonDown, 0, at});
}

void HeadlessWindowBackend::Wheel(int notches, bool control, bool shift, int x, int y) {
  HeadlessWindow* w = Find(state_->main);
  if (w == nullptr || !w->enabled) return;
  state_->queue.PostInput({state_->main, Msg::MouseWheel, WParam(LParam(notches)), PackPoint(x, y)},
                          Modifiers{control, shift});
}

void HeadlessWindowBackend::Resize(int clientWidth, int clientHeight) {
  HeadlessWindow* w = Find(state_->main);
  if (w == nullptr) return;
  w->clientWidth = clientWidth;
  w->clientHeight = clientHeight;
  w->rect.right = w->rect.left + clientWidth + 2 * frameBorder;
  w->rect.bottom = w->rect.top + clientHeight + menuBarHeight + frameCaption + frameBorder;
  // The new size is stored at once but the Size message is posted, so GetClientRect can be ahead
  // of what the procedure has been told. The repaint follows the message, as paints come after the
  // queue.
  PostMessage(state_->main, Msg::Size, 0, PackPoint(clientWidth, clientHeight));
  InvalidateRect(state_->main, true);
}

void HeadlessWindowBackend::Close() {
  HeadlessWindow* w = Find(state_->main);
  // Posted, so the procedure may still refuse it; DefWindowProc is what destroys the window. While
  // a modal dialog has the main window disabled, the request is dropped.
  if (w != nullptr && w->enabled) PostMessage(state_->main, Msg::Close, 0, 0);
}

int HeadlessWindowBackend::Drain() { return PumpPendingMessages(); }

bool HeadlessWindowBackend::Pending() {
  if (!state_->queue.Empty()) return true;
  // The same test as for paints in PeekMessage. Readable descriptors and an end-of-session signal
  // are not looked at here.
  for (auto& [handle, w] : state_->windows)
    if (w->invalid && w->visible && !w->isDialog) return true;
  return false;
}

// Gives null for 0, for a destroyed window and for an item's handle, as items have no record of
// their own. Look the window up again after any SendMessage, since the procedure may have
// destroyed it.
HeadlessWindow* HeadlessWindowBackend::Find(Hwnd window) {
  auto it = state_->windows.find(window);
  return it == state_->windows.end() ? nullptr : it->second.get();
}

HeadlessWindow* HeadlessWindowBackend::FindDialog(const std::string& name) {
  HeadlessWindow* found = nullptr;
  // The search runs on after a match: the map is sorted by handle and handles rise, so the dialog
  // created last wins.
  for (auto& [handle, w] : state_->windows)
    if (w->isDialog && w->dialog != nullptr && name == w->dialog->name) found = w.get();
  return found;
}

// --- WindowBackend ---

bool HeadlessWindowBackend::RegisterIcon(const char* name, IconPainter painter) {
  return state_->registry.RegisterIcon(name, painter);
}

bool HeadlessWindowBackend::RegisterWindowClass(const WindowClass& windowClass) {
  return state_->registry.RegisterWindowClass(windowClass);
}

Hwnd HeadlessWindowBackend::CreateAppWindow(const char* className, const char* title,
                                            int clientWidth, int clientHeight) {
  const WindowClass* cls = state_->registry.FindClass(className);
  // There is one main window at a time; another can be created only after DestroyWindow has
  // cleared main.
  if (cls == nullptr || state_->main != 0) return 0;
  auto w = std::make_unique<HeadlessWindow>();
  w->handle = state_->nextHandle++;
  w->windowClass = cls;
  w->procedure = cls->procedure;
  w->title = title;
  w->clientWidth = clientWidth;
  // The height asked for includes the menu bar, so the client area loses that part. With a bar of
  // 20, a request for 400 leaves 380, while the outer rectangle is still computed from 400.
  w->clientHeight = clientHeight - (cls->menu != nullptr ? menuBarHeight : 0);
  w->rect = {10, 10, 10 + clientWidth + 2 * frameBorder,
             10 + clientHeight + frameCaption + frameBorder};
  const Hwnd handle = w->handle;
  state_->windows[handle] = std::move(w);
  state_->main = handle;
  state_->sessionFd = EndSessionSignalFd();
  return handle;
}

Hwnd HeadlessWindowBackend::MainWindow() { return state_->main; }

void HeadlessWindowBackend::ShowWindow(Hwnd window) {
  if (HeadlessWindow* w = Find(window)) {
    // Only the change from hidden to visible asks for a repaint; showing a visible window again
    // changes nothing.
    if (!w->visible) InvalidateRect(window, true);
    w->visible = true;
  }
}

bool HeadlessWindowBackend::DestroyWindow(Hwnd window) {
  HeadlessWindow* w = Find(window);
  if (w == nullptr) return false;
  // Sent while the record still exists, so the procedure can use its handle during Destroy.
  SendMessage(window, Msg::Destroy, 0, 0);
  // Dialogs owned by the window go with it.
  std::vector<Hwnd> owned;
  // The handles are collected first because each DestroyWindow call erases from the map, which
  // would break a loop running over it.
  for (auto& [handle, other] : state_->windows)
    if (other->owner == window) owned.push_back(handle);
  for (Hwnd h : owned) DestroyWindow(h);
  state_->windows.erase(window);
  // Messages still waiting for the window are dropped, so the loop does not hand out a handle that
  // is gone.
  state_->queue.Forget(window);
  if (state_->focus == window) state_->focus = 0;
  if (window == state_->main) state_->main = 0;
  return true;
}

bool HeadlessWindowBackend::IsWindow(Hwnd window) { return Find(window) != nullptr; }

std::string HeadlessWindowBackend::GetWindowText(Hwnd window) {
  HeadlessWindow* w = Find(window);
  return w != nullptr ? w->title : std::string();
}

Rect HeadlessWindowBackend::GetWindowRect(Hwnd window) {
  HeadlessWindow* w = Find(window);
  return w != nullptr ? w->rect : Rect{};
}

Rect HeadlessWindowBackend::GetClientRect(Hwnd window) {
  HeadlessWindow* w = Find(window);
  return w != nullptr ? Rect{0, 0, w->clientWidth, w->clientHeight} : Rect{};
}

void HeadlessWindowBackend::MoveWindow(Hwnd window, int x, int y) {
  if (HeadlessWindow* w = Find(window)) {
    const int width = Width(w->rect), height = Height(w->rect);
    w->rect = {x, y, x + width, y + height};
  }
}

Rect HeadlessWindowBackend::GetScreenRect() { return {0, 0, screenWidth, screenHeight}; }

bool HeadlessWindowBackend::EnableWindow(Hwnd window, bool enable) {
  HeadlessWindow* w = Find(window);
  if (w == nullptr) return false;
  // The state before the change is returned: ModalScope needs it to decide whether to enable the
  // owner at the end.
  const bool wasDisabled = !w->enabled;
  w->enabled = enable;
  return wasDisabled;
}

bool HeadlessWindowBackend::IsWindowEnabled(Hwnd window) {
  HeadlessWindow* w = Find(window);
  return w != nullptr && w->enabled;
}

LParam HeadlessWindowBackend::DefWindowProc(Hwnd window, Msg message, WParam, LParam) {
  if (message == Msg::Close) DestroyWindow(window);
  return 0;
}

void HeadlessWindowBackend::InvalidateRect(Hwnd window, bool erase) {
  if (HeadlessWindow* w = Find(window)) {
    w->invalid = true;
    // A request to erase sticks until BeginPaint, even if a later call asks for none.
    w->erase = w->erase || erase;
  }
}

void HeadlessWindowBackend::UpdateWindow(Hwnd window) {
  HeadlessWindow* w = Find(window);
  // A hidden window stays invalid, so its paint is put off until it is shown.
  if (w == nullptr || !w->invalid || !w->visible) return;
  SendMessage(window, Msg::Paint, 0, 0);
  // Cleared even if the procedure never called BeginPaint. The window is looked up again because
  // the procedure may have destroyed it.
  if (HeadlessWindow* still = Find(window)) still->invalid = false;
}

Dc& HeadlessWindowBackend::BeginPaint(Hwnd window) {
  HeadlessWindow* w = Find(window);
  const int width = w != nullptr ? w->clientWidth : 1, height = w != nullptr ? w->clientHeight : 1;
  // The drawing context is at least 1 by 1, also for an empty or missing window. The returned
  // reference ends with EndPaint, or with another BeginPaint, which replaces the context.
  state_->paintDc = std::make_unique<RecordingDc>(std::max(1, width), std::max(1, height));
  state_->painting = window;
  if (w != nullptr) {
    // Recorded before the flag is reset, so that a test can tell whether this paint was to erase
    // the background.
    lastPaintErased = w->erase;
    w->invalid = false;
    w->erase = false;
  }
  return *state_->paintDc;
}

void HeadlessWindowBackend::EndPaint(Hwnd window) {
  if (state_->paintDc == nullptr || state_->painting != window) return;
  // Paints of other windows end normally but do not touch the count or the recorded primitives.
  if (window == state_->main) {
    ++paints;
    lastPaint = state_->paintDc->Primitives();
  }
  state_->paintDc.reset();
  state_->painting = 0;
}

bool HeadlessWindowBackend::PostMessage(Hwnd window, Msg message, WParam wParam, LParam lParam) {
  if (Find(window) == nullptr) return false;
  state_->queue.Post({window, message, wParam, lParam});
  return true;
}

// Calls the procedure directly and returns its answer, ahead of everything in the queue. A missing
// window answers 0.
LParam HeadlessWindowBackend::SendMessage(Hwnd window, Msg message, WParam wParam, LParam lParam) {
  HeadlessWindow* w = Find(window);
  if (w == nullptr) return 0;
  if (w->isDialog) return w->dialogProcedure(window, message, wParam, lParam);
  return w->procedure(window, message, wParam, lParam);
}

void HeadlessWindowBackend::PostQuitMessage(int exitCode) {
  state_->queue.PostQuit(exitCode);
}

// Takes the next message out, in a fixed order: callbacks of readable descriptors and the end of
// the session run first, then come queued messages, then paints.
bool HeadlessWindowBackend::PeekMessage(Message& message) {
  RunReadableWatches();
  if (TakeEndSessionSignal(state_->sessionFd) && state_->main != 0) {
    // Kept in a local because the procedure may close the window during EndSession, which sets
    // main to 0. What the procedure posts meanwhile can be taken from the queue in this same call.
    const Hwnd main = state_->main;
    SendMessage(main, Msg::EndSession, 1, 0);
    DestroyWindow(main);
  }
  if (std::optional<QueuedMessage> q = state_->queue.Take()) {
    // The modifier keys change when the input is taken, not when it was posted, so each input is
    // handled with the keys that were held for it.
    if (q->input) {
      keys[KeyControl] = q->modifiers.control;
      keys[KeyShift] = q->modifiers.shift;
    }
    message = q->message;
    return true;
  }
  // Paint comes after everything posted, as on every window system.
  for (auto& [handle, w] : state_->windows) {
    // A paint is not a queued message but follows from the invalid flag, so it is offered again on
    // each call until the flag is cleared. Dialogs get none.
    if (w->invalid && w->visible && !w->isDialog) {
      message = {handle, Msg::Paint, 0, 0};
      return true;
    }
  }
  return false;
}

bool HeadlessWindowBackend::WaitMessage(Message& message, int timeoutMs) {
  if (PeekMessage(message)) return true;
  // Nothing could arrive to end an endless wait, so it is recorded and the call returns without a
  // message.
  if (timeoutMs < 0) {
    waitedForever = true;
    return false;
  }
  // Time is simulated: a wait of 50 at clock 100 moves the clock to 150 and looks once more,
  // without sleeping.
  clock += uint32_t(timeoutMs);
  return PeekMessage(message);
}

LParam HeadlessWindowBackend::DispatchMessage(const Message& message) {
  if (message.message == Msg::Quit) return 0;
  const LParam result = SendMessage(message.window, message.message, message.wParam, message.lParam);
  // Clears the flag for a procedure that did not call BeginPaint; otherwise PumpPendingMessages
  // would get the same paint forever.
  if (message.message == Msg::Paint)
    if (HeadlessWindow* w = Find(message.window)) w->invalid = false;
  return result;
}

int HeadlessWindowBackend::PumpPendingMessages() {
  int count = 0;
  Message message;
  while (PeekMessage(message)) {
    if (message.message == Msg::Quit) {
      // Quit goes back for the loop outside to find, and it is not counted as handled.
      state_->queue.PutBack(message);
      break;
    }
    DispatchMessage(message);
    ++count;
  }
  return count;
}

int HeadlessWindowBackend::ModalDepth() { return state_->modalDepth; }

namespace {

std::unique_ptr<HeadlessWindow> NewDialog(const DialogTemplate& dialog, Hwnd owner,
                                          DlgProc procedure, Hwnd& nextHandle, int border,
                                          int caption) {
  auto w = std::make_unique<HeadlessWindow>();
  w->handle = nextHandle++;
  w->isDialog = true;
  // The template is kept by address, so it must outlive the dialog.
  w->dialog = &dialog;
  w->dialogProcedure = procedure;
  w->owner = owner;
  w->title = dialog.caption;
  const DialogRect size = DialogUnitsToPixels(0, 0, dialog.cx, dialog.cy, kBaseX, kBaseY);
  w->clientWidth = size.cx;
  w->clientHeight = size.cy;
  w->rect = {0, 0, size.cx + 2 * border, size.cy + caption + border};
  for (const DialogItem& item : dialog.items) {
    HeadlessItem h;
    h.item = item;
    h.handle = nextHandle++;
    // A list box starts with no text, even if its template gives one.
    if (item.kind != Control::ListBox) h.text = item.text != nullptr ? item.text : "";
    h.enabled = !(item.style & StyleDisabled);
    w->items.push_back(std::move(h));
  }
  return w;
}

}  // namespace

// Runs the whole dialog within the call and has no message loop: InitDialog is sent, the next
// script for the name acts as the user, and the result is read. Without an answer the result is -1
// and the name goes into unanswered.
LParam HeadlessWindowBackend::DialogBox(const DialogTemplate& dialog, Hwnd owner,
                                        DlgProc procedure) {
  if (procedure == nullptr) return -1;
  auto record = NewDialog(dialog, owner, procedure, state_->nextHandle, frameBorder, frameCaption);
  record->modal = true;
  record->visible = true;
  const Hwnd handle = record->handle;
  state_->windows[handle] = std::move(record);
  dialogsShown.push_back(dialog.name);

  const Hwnd focusBefore = state_->focus;
  LParam result = -1;
  {
    // The scope closes before the dialog's record is erased, so the owner is enabled again while
    // the dialog still exists.
    ModalScope modal(*this, state_->modalDepth, owner);
    // A nonzero answer asks for the default focus, the first item with a tab stop. With 0 the
    // focus stays as the procedure left it.
    if (SendMessage(handle, Msg::InitDialog, 0, 0) != 0) {
      for (const HeadlessItem& item : Find(handle)->items)
        if (item.item.style & StyleTabStop) {
          state_->focus = item.handle;
          break;
        }
    }
    auto scripts = state_->scripts.find(dialog.name);
    if (scripts != state_->scripts.end() && !scripts->second.empty()) {
      // Taken off the list before it runs, so a script that opens the same dialog again gets the
      // next one.
      DialogScript script = std::move(scripts->second.front());
      scripts->second.pop_front();
      HeadlessDialog view(*this, handle);
      script(view);
    }
    // Looked up afresh, as the script may have destroyed the dialog; that counts as unanswered.
    HeadlessWindow* w = Find(handle);
    if (w != nullptr && w->ended) {
      result = w->result;
    } else {
      unanswered.push_back(dialog.name);
    }
  }
  if (Find(handle) != nullptr) {
    // Erased directly, so a modal dialog gets no Destroy message here.
    state_->windows.erase(handle);
    state_->queue.Forget(handle);
  }
  state_->focus = focusBefore;
  return result;
}

Hwnd HeadlessWindowBackend::CreateDialog(const DialogTemplate& dialog, Hwnd owner,
                                         DlgProc procedure) {
  if (procedure == nullptr) return 0;
  auto record = NewDialog(dialog, owner, procedure, state_->nextHandle, frameBorder, frameCaption);
  record->visible = true;
  const Hwnd handle = record->handle;
  state_->windows[handle] = std::move(record);
  dialogsShown.push_back(dialog.name);
  // Unlike in DialogBox, the answer is ignored, no script runs and the owner stays enabled. The
  // dialog lives until it or its owner is destroyed.
  SendMessage(handle, Msg::InitDialog, 0, 0);
  return handle;
}

void HeadlessWindowBackend::EndDialog(Hwnd dialog, LParam result) {
  if (HeadlessWindow* w = Find(dialog)) {
    // Only marks the dialog; DialogBox reads the result after the script has returned. If called
    // twice, the last result counts.
    w->ended = true;
    w->result = result;
  }
}

Hwnd HeadlessWindowBackend::GetDlgItem(Hwnd dialog, int id) {
  HeadlessDialog view(*this, dialog);
  HeadlessItem* item = view.Item(id);
  return item != nullptr ? item->handle : 0;
}

bool HeadlessWindowBackend::SetDlgItemText(Hwnd dialog, int id, const std::string& text) {
  HeadlessItem* item = HeadlessDialog(*this, dialog).Item(id);
  if (item == nullptr) return false;
  item->text = text;
  return true;
}

std::string HeadlessWindowBackend::GetDlgItemText(Hwnd dialog, int id) {
  HeadlessItem* item = HeadlessDialog(*this, dialog).Item(id);
  return item != nullptr ? item->text : std::string();
}

void HeadlessWindowBackend::CheckRadioButton(Hwnd dialog, int first, int last, int check) {
  HeadlessWindow* w = Find(dialog);
  if (w == nullptr) return;
  // Goes by the range of ids, not by the radio group. With first 10, last 12 and check 11, items
  // 10 and 12 are cleared; ids outside the range keep their state.
  for (HeadlessItem& item : w->items)
    if (item.item.id >= first && item.item.id <= last) item.checked = item.item.id == check;
}

bool HeadlessWindowBackend::IsDlgButtonChecked(Hwnd dialog, int id) {
  HeadlessItem* item = HeadlessDialog(*this, dialog).Item(id);
  return item != nullptr && item->checked;
}

void HeadlessWindowBackend::ListBoxResetContent(Hwnd dialog, int id) {
  if (HeadlessItem* item = HeadlessDialog(*this, dialog).Item(id)) {
    item->listItems.clear();
    item->listSelection = -1;
  }
}

int HeadlessWindowBackend::ListBoxAddString(Hwnd dialog, int id, const std::string& text) {
  HeadlessItem* item = HeadlessDialog(*this, dialog).Item(id);
  if (item == nullptr || item->item.kind != Control::ListBox) return -1;
  item->listItems.push_back(text);
  // The index of the new line, so the first one added gives 0; -1 means there is no such list box.
  return int(item->listItems.size()) - 1;
}

void HeadlessWindowBackend::ListBoxSetCurSel(Hwnd dialog, int id, int index) {
  HeadlessItem* item = HeadlessDialog(*this, dialog).Item(id);
  if (item == nullptr) return;
  item->listSelection = ListSelection(int(item->listItems.size()), index);
}

int HeadlessWindowBackend::ListBoxGetCurSel(Hwnd dialog, int id) {
  HeadlessItem* item = HeadlessDialog(*this, dialog).Item(id);
  return item != nullptr ? item->listSelection : -1;
}

void HeadlessWindowBackend::EditSetSel(Hwnd dialog, int id, int start, int end) {
  if (HeadlessItem* item = HeadlessDialog(*this, dialog).Item(id)) {
    // Positions count bytes of the stored text.
    const TextSelection selection = ClampSelection(int(item->text.size()), start, end);
    item->selectionStart = selection.start;
    item->selectionEnd = selection.end;
  }
}

void HeadlessWindowBackend::SetFocus(Hwnd window) { state_->focus = window; }
Hwnd HeadlessWindowBackend::GetFocus() { return state_->focus; }

void HeadlessWindowBackend::MessageBox(Hwnd, const std::string& text, const std::string& caption) {
  // Returns at once, with no modal scope and no script. Text and caption of one box have the same
  // index in the two lists.
  messageBoxes.push_back(text);
  messageBoxCaptions.push_back(caption);
}

// --- HeadlessPreview ---

HeadlessPreview::HeadlessPreview(const PreviewRequest& request, Hwnd owner)
    : request_(request), owner_(owner) {
  // Without a pages function, pages_ keeps its initial value.
  if (request_.pages) pages_ = request_.pages();
}

std::string HeadlessPreview::PageLabel() const {
  return PreviewPageLabel(request_.texts, page_, pages_.count);
}

void HeadlessPreview::PressKey(Key key) {
  if (Ended()) return;
  if (key == KeyEscape) {
    Close();
    return;
  }
  page_ = PreviewPageAfter(key, page_, pages_.count);
}

std::vector<Primitive> HeadlessPreview::Draw(int index) const {
  // Any page can be drawn, not just the current one; each call records into a fresh context.
  if (index < 0 || index >= pages_.count || !pages_.draw) return {};
  RecordingDc dc(pages_.areaWidth, pages_.areaHeight, pages_.dpi);
  pages_.draw(index, dc);
  return dc.Primitives();
}

void HeadlessPreview::Options() {
  if (Ended() || !request_.options) return;
  // A nonzero answer means to print right away. Otherwise the pages are fetched again, as the
  // options may have changed their layout, and the page is chosen as for the Home key.
  if (request_.options(owner_) != 0) {
    Print();
    return;
  }
  if (request_.pages) pages_ = request_.pages();
  page_ = PreviewPageAfter(KeyHome, 0, pages_.count);
}

void HeadlessWindowBackend::ScriptPreview(PreviewScript script) {
  state_->previewScripts.push_back(std::move(script));
}

LParam HeadlessWindowBackend::RunPrintPreview(Hwnd owner, const PreviewRequest& request) {
  dialogsShown.push_back("PrintPreview");
  HeadlessPreview preview(request, owner);
  // Recorded before the script runs, so later changes through Options do not show here.
  previewsShown.push_back(preview.Pages());
  {
    ModalScope modal(*this, state_->modalDepth, owner);
    if (!state_->previewScripts.empty()) {
      PreviewScript script = std::move(state_->previewScripts.front());
      state_->previewScripts.pop_front();
      script(preview);
    }
  }
  // A script that leaves the preview open, or no script at all, counts as unanswered and gives the
  // result of a closed preview.
  if (!preview.Ended()) {
    unanswered.push_back("PrintPreview");
    return PreviewClosed;
  }
  return preview.Result();
}

bool HeadlessWindowBackend::IsKeyDown(Key key) {
  auto it = keys.find(key);
  return it != keys.end() && it->second;
}

uint32_t HeadlessWindowBackend::GetTickCount() { return clock; }
void HeadlessWindowBackend::SetCursor(Cursor c) { cursor = c; }
void HeadlessWindowBackend::MessageBeep() { ++beeps; }

bool HeadlessWindowBackend::SetClipboardText(const std::string& text) {
  // The caller passes Windows-1252 text; the clipboard field holds it as UTF-8.
  clipboard = Cp1252ToUtf8(text);
  return true;
}

bool HeadlessWindowBackend::CheckMenuItem(Hwnd window, int id, bool checked) {
  HeadlessWindow* w = Find(window);
  if (w == nullptr || w->windowClass == nullptr || w->windowClass->menu == nullptr) return false;
  for (const MenuPopup& popup : w->windowClass->menu->popups)
    for (const MenuItem& item : popup.items)
      if (item.id == id) {
        w->menuChecks[id] = checked;
        return true;
      }
  return false;
}

void HeadlessWindowBackend::SetAccessibleText(Hwnd window, const AccessibleText& text) {
  HeadlessWindow* w = Find(window);
  if (w == nullptr || w->isDialog) return;
  // Counts changed fields, not calls: a new name and text add 2, the same content adds 0. The
  // comparison must come before the assignment below.
  w->accessibleChanges += int(w->accessible.name != text.name) +
                          int(w->accessible.description != text.description) +
                          int(w->accessible.text != text.text);
  w->accessible = text;
}

void HeadlessWindowBackend::BringToFront(Hwnd window, const std::string& activationToken) {
  // Recorded even for a window that does not exist; ShowWindow then does nothing.
  broughtToFront.push_back(window);
  frontTokens.push_back(activationToken);
  ShowWindow(window);
}

// Hands the token out once; a second call gets an empty string.
std::string HeadlessWindowBackend::TakeActivationToken() { return std::exchange(activationToken, {}); }

void HeadlessWindowBackend::WatchReadable(int fd, std::function<void()> onReadable) {
  // A descriptor has at most one watch: a new callback replaces the old one, and an empty one just
  // removes it.
  std::erase_if(state_->watches, [fd](const auto& watch) { return watch.first == fd; });
  if (onReadable) state_->watches.emplace_back(fd, std::move(onReadable));
}

int HeadlessWindowBackend::RunReadableWatches() {
  int count = 0;
  // Goes by index and reads the size each time, because a callback may add or remove watches,
  // which would invalidate iterators.
  for (std::size_t i = 0; i < state_->watches.size(); ++i) {
    pollfd p{state_->watches[i].first, POLLIN, 0};
    // The zero timeout keeps this from waiting. A hang-up also counts, so the callback learns that
    // the other end has closed.
    if (::poll(&p, 1, 0) == 1 && (p.revents & (POLLIN | POLLHUP)) != 0) {
      // Copied because the callback may replace or remove its own watch, which would destroy the
      // function while it runs.
      const std::function<void()> callback = state_->watches[i].second;
      callback();
      ++count;
    }
  }
  return count;
}
