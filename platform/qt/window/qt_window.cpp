// SPDX-License-Identifier: GPL-3.0-or-later
// The Qt window backend: every call of platform/window/window.h over Qt Widgets.
//
// Implements: the application object, the one main window (a frame with the
// menu bar above a client widget whose picture the window procedure paints
// through a CairoDc into a cairo image surface at the screen's device pixel
// ratio, shown in one copy), our message queue fed from Qt's events (keys,
// clicks, moves, the wheel in whole notches, close; Size and Paint are
// delivered at once, as sent messages), waiting without using the
// processor, modal dialogs in nested loops and modeless ones, every dialog
// item call, message boxes, the print preview (pages drawn by cairo at
// their resolution, scaled to the screen's pixels), the window icon at
// every size from the icon painter (drawn by cairo as well), Qt's own
// translations for the catalog's language,
// cursors, the beep, the session's end (the desktop's logout request, and
// SIGTERM/SIGHUP through the session pipe; it ends the message boxes and
// dialogs too), raising the window (on Wayland with the activation token a
// later start handed over, which such a start takes from its environment or
// asks of the compositor: wayland_activation.h), watching descriptors for
// the program.
// Does not implement: more than one top-level window of a class, child
// windows other than dialog items, list box notifications, menus other than
// a menu bar of drop-down menus, keys other than those of the Key enum
// (others are not delivered), the horizontal wheel.
//
// All state lives in QtWindowBackend (the context); widgets keep a pointer
// to it. The message queue, the icon and class registry, the modal loop's
// owner and the rules of dialog items are the ones the headless backend
// uses (platform/window/).
#include <QAccessible>
#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QDialog>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QIconEngine>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QTimer>
#include <QTranslator>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include <cairo.h>

#include "engine/charset.h"
#include "platform/cairo/cairo_dc.h"
#include "platform/dc/app.h"
#include "platform/i18n/messages.h"
#include "platform/qt/window/print_dialog.h"
#include "platform/qt/window/wayland_activation.h"
#include "platform/window/dialog_items.h"
#include "platform/window/message_queue.h"
#include "platform/window/session.h"
#include "platform/window/window_backend.h"
#include "platform/window/window_registry.h"

namespace {

// The one face of the program's own interface, menus, dialogs and message
// boxes alike: the metric twin of Arial, which the dialogs' templates were
// laid out for. The pages choose their fonts themselves.
QFont InterfaceFace(QFont font) {
  font.setFamily(QStringLiteral("Liberation Sans"));
  font.setStyleHint(QFont::SansSerif);
  return font;
}

class QtWindowBackend;

// How long a later start waits for the compositor's activation token.
constexpr int kActivationTokenWaitMs = 500;

// Whether the application runs on Qt's Wayland platform.
bool OnWayland() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

// Text in code page 1252 as a QString.
QString Cp1252ToQString(std::string_view text) {
  QString out;
  out.reserve(qsizetype(text.size()));
  for (unsigned char byte : text) out += QChar(char16_t(Cp1252ToCodePoint(byte)));
  return out;
}

// Unicode back to code page 1252 for the program (characters it cannot
// hold become '?').
std::string ToCp1252(const QString& text) {
  std::string out;
  out.reserve(std::size_t(text.size()));
  for (QChar c : text) {
    const int byte = CodePointToCp1252(c.unicode());
    out += byte < 0 ? '?' : char(byte);
  }
  return out;
}

// What a handle stands for.
struct Record {
  enum Kind { Main, Dialog, Item } kind = Main;
  QPointer<QWidget> widget;  // main: the frame; dialog: the QDialog; item: the control
  Hwnd parent = 0;           // items: their dialog
  int id = 0;                // items: control id
  Control control = Control::PushButton;
  DlgProc dialogProcedure = nullptr;
  WndProc procedure = nullptr;
  const WindowClass* windowClass = nullptr;
  bool modal = false, ended = false;
  bool enabled = true;  // main: takes input (its dialogs are its children and stay enabled)
  LParam result = 0;
};

// cairo's image formats are Qt's, pixel for pixel: a native-endian 32-bit
// word per pixel, 0xAARRGGBB, alpha premultiplied; RGB24's unused top byte,
// which cairo's pixman writes as 0xFF, is RGB32's opaque alpha. So Qt draws
// a surface's pixels as they are, without converting them.
constexpr QImage::Format QtFormatOf(cairo_format_t format) {
  return format == CAIRO_FORMAT_ARGB32 ? QImage::Format_ARGB32_Premultiplied
                                       : QImage::Format_RGB32;
}

struct SurfaceDeleter {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

// A cairo image surface of pixels at pixelRatio pixels per device unit (its
// device scale), and the QImage over its own pixels at the same ratio: no
// copy, and the image holds a reference to the surface, so it may outlive
// this value. Both null when the surface cannot be made (no memory).
struct Picture {
  Surface surface;
  QImage image;
};
Picture NewPicture(cairo_format_t format, QSize pixels, qreal pixelRatio) {
  pixels = pixels.expandedTo(QSize(1, 1));
  Surface surface(cairo_image_surface_create(format, pixels.width(), pixels.height()));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return {};
  cairo_surface_set_device_scale(surface.get(), pixelRatio, pixelRatio);
  QImage image(cairo_image_surface_get_data(surface.get()), pixels.width(), pixels.height(),
               cairo_image_surface_get_stride(surface.get()), QtFormatOf(format),
               [](void* s) { cairo_surface_destroy(static_cast<cairo_surface_t*>(s)); },
               cairo_surface_reference(surface.get()));
  image.setDevicePixelRatio(pixelRatio);
  return {std::move(surface), std::move(image)};
}

// Runs paint with a CairoDc of width x height device units on picture's
// surface; its image shows the result afterwards.
template <typename Paint>
void PaintPicture(const Picture& picture, int width, int height, Paint paint) {
  cairo_t* cr = cairo_create(picture.surface.get());
  {
    CairoDc dc(cr, width, height);
    paint(static_cast<Dc&>(dc));
  }
  cairo_destroy(cr);
  cairo_surface_flush(picture.surface.get());
}

// The icon painter's size x size picture at pixelRatio, on a transparent
// surface as the icon files are.
QImage IconImage(IconPainter painter, int size, qreal pixelRatio) {
  const Picture picture =
      NewPicture(CAIRO_FORMAT_ARGB32, (QSizeF(size, size) * pixelRatio).toSize(), pixelRatio);
  if (picture.image.isNull()) return {};
  PaintPicture(picture, size, size, [&](Dc& dc) { painter(dc, 0, 0, int16_t(size)); });
  return picture.image;
}

class ClientWidget;

class FrameWidget : public QWidget {
 public:
  FrameWidget(QtWindowBackend& backend, Hwnd handle) : backend_(backend), handle_(handle) {}
  bool destroying = false;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QtWindowBackend& backend_;
  Hwnd handle_;
};

class ClientWidget : public QWidget {
 public:
  ClientWidget(QtWindowBackend& backend, Hwnd handle, QWidget* parent)
      : QWidget(parent), backend_(backend), handle_(handle) {
    setAttribute(Qt::WA_OpaquePaintEvent);  // the picture covers every pixel
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
  }
  // The client area at the device pixel ratio, as the window procedure
  // last painted it; kept between paints, so an exposure only shows it.
  Picture picture;
  bool invalid = true;  // the picture needs the window procedure's paint
  bool erase = true;
  Color background = 0xFFFFFF;
  QString accessibleText;  // what the accessible object's text interface reads
  ~ClientWidget() override { ForgetDay(); }
  // The accessible object of the day shown, made when first asked for.
  QAccessibleInterface* Day();
  // A new object for the day shown, focused for assistive technology when
  // the client area has the keyboard's focus.
  void NewDay();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  void ForgetDay() {
    if (dayId_ != 0) QAccessible::deleteAccessibleInterface(dayId_);
    dayId_ = 0;
  }
  QtWindowBackend& backend_;
  Hwnd handle_;
  QAccessible::Id dayId_ = 0;
  // What the wheel turned since its last whole notch, in Qt's eighths of a
  // degree (-119..119): a high-resolution wheel or a touchpad sends parts.
  int wheelRest_ = 0;
};

// Read-only text for assistive technology, with no selection and no caret.
class ReadOnlyText : public QAccessibleTextInterface {
 public:
  QString text(int start, int end) const override {
    const QString& all = Text();
    start = std::clamp(start, 0, int(all.size()));
    end = end < 0 ? int(all.size()) : std::clamp(end, start, int(all.size()));
    return all.mid(start, end - start);
  }
  int characterCount() const override { return int(Text().size()); }
  void selection(int, int* start, int* end) const override { *start = *end = 0; }
  int selectionCount() const override { return 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  int cursorPosition() const override { return 0; }
  void setCursorPosition(int) override {}
  QRect characterRect(int) const override { return {}; }
  int offsetAtPoint(const QPoint&) const override { return -1; }
  void scrollToSubstring(int, int) override {}
  QString attributes(int offset, int* start, int* end) const override {
    *start = 0;
    *end = characterCount();
    (void)offset;
    return {};
  }

 protected:
  virtual const QString& Text() const = 0;
};

// The day the client area shows, as its one accessible child: a new
// object for every day (and view) shown, which takes the accessibility
// focus while the client area has the keyboard's. A screen reader speaks a
// focus that moves to a new object, as it moves through the days of a
// calendar's grid; it would not speak the client area's own name change
// (a label's name changes are ignored, and the name-change event carries
// no name). Its name, description and text are the client area's.
class DayAccessible : public QAccessibleInterface, public ReadOnlyText {
 public:
  explicit DayAccessible(ClientWidget* client) : client_(client) {}
  bool isValid() const override { return !client_.isNull(); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override;
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* parent() const override;
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QString text(QAccessible::Text t) const override;
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override;
  QAccessible::Role role() const override { return QAccessible::StaticText; }
  QAccessible::State state() const override;
  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return nullptr;
  }

 private:
  const QString& Text() const override;
  QPointer<ClientWidget> client_;
};

// The client area as assistive technology sees it, a picture: its name
// and description are the widget's accessible name and description (set by
// SetAccessibleText), its text the widget's accessibleText; its one child
// is the day shown (DayAccessible), a label, so that a screen reader tells
// the two apart when the focus moves from the picture to the day.
class ClientAccessible : public QAccessibleWidget, public ReadOnlyText {
 public:
  explicit ClientAccessible(ClientWidget* client)
      : QAccessibleWidget(client, QAccessible::Graphic) {}
  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }
  using QAccessibleWidget::text;
  using ReadOnlyText::text;
  int childCount() const override { return 1; }
  QAccessibleInterface* child(int index) const override;
  int indexOfChild(const QAccessibleInterface* child) const override {
    return child != nullptr && child == this->child(0) ? 0 : -1;
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    return rect().contains(x, y) ? child(0) : nullptr;
  }

 private:
  const QString& Text() const override;
};

// The print preview's page view, as assistive technology sees it; nullptr
// for any other object.
QAccessibleInterface* PreviewAccessibleFor(QObject* object);

// The client area, the print preview's page, and the main window as a
// frame (a plain widget would read as a filler).
QAccessibleInterface* ClientAccessibleFactory(const QString&, QObject* object) {
  if (auto* client = dynamic_cast<ClientWidget*>(object)) return new ClientAccessible(client);
  if (QAccessibleInterface* preview = PreviewAccessibleFor(object)) return preview;
  if (auto* frame = dynamic_cast<FrameWidget*>(object))
    return new QAccessibleWidget(frame, QAccessible::Window);
  return nullptr;
}

// A Qt key for a virtual-key code of an accelerator: letters and digits are
// the same, F1.. F12 are 112..123, Insert 45; Qt::Key_unknown for others.
int QtKeyFor(uint32_t virtualKey) {
  if ((virtualKey >= 'A' && virtualKey <= 'Z') || (virtualKey >= '0' && virtualKey <= '9'))
    return int(virtualKey);
  if (virtualKey >= 112 && virtualKey <= 123) return Qt::Key_F1 + int(virtualKey - 112);
  if (virtualKey == KeyInsert) return Qt::Key_Insert;
  return Qt::Key_unknown;
}

QKeySequence AcceleratorSequence(uint32_t accelerator) {
  const int key = QtKeyFor(accelerator & 0xFFFF);
  if (accelerator == 0 || key == Qt::Key_unknown) return {};
  Qt::KeyboardModifiers modifiers;
  if (accelerator & AccelControl) modifiers |= Qt::ControlModifier;
  if (accelerator & AccelShift) modifiers |= Qt::ShiftModifier;
  return QKeySequence(QKeyCombination(modifiers, Qt::Key(key)));
}

class TemplateDialog : public QDialog {
 public:
  TemplateDialog(QtWindowBackend& backend, QWidget* parent) : QDialog(parent), backend_(backend) {}
  Hwnd handle = 0;

 public:
  // Escape and the close button ask the procedure, as its Cancel button does.
  void reject() override;

 private:
  QtWindowBackend& backend_;
};

// A style icon made when it is first drawn or measured. The menu bar makes
// the icon of its overflow button when it is built, a picture read from
// Qt's resources that only a menu bar too narrow for its menus shows.
class StyleIconWhenShown : public QIconEngine {
 public:
  StyleIconWhenShown(const QStyle* style, QStyle::StandardPixmap which)
      : style_(style), which_(which) {}
  QIconEngine* clone() const override { return new StyleIconWhenShown(style_, which_); }
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Icon().pixmap(size, mode, state);
  }
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                       qreal scale) override {
    return Icon().pixmap(size, scale, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Icon().actualSize(size, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return Icon().availableSizes(mode, state);
  }
  bool isNull() override { return false; }

 private:
  const QIcon& Icon() {
    if (icon_.isNull()) icon_ = style_->standardIcon(which_);
    return icon_;
  }
  const QStyle* style_;
  QStyle::StandardPixmap which_;
  QIcon icon_;
};

// The platform's style, with the menu bar's overflow icon made when shown.
class InterfaceStyle : public QProxyStyle {
 public:
  QIcon standardIcon(StandardPixmap which, const QStyleOption* option,
                     const QWidget* widget) const override {
    if (which == SP_ToolBarHorizontalExtensionButton && option == nullptr)
      return QIcon(new StyleIconWhenShown(baseStyle(), which));
    return QProxyStyle::standardIcon(which, option, widget);
  }
};

// Icons drawn by the program's painter.
class IconWidget : public QWidget {
 public:
  IconWidget(IconPainter painter, QWidget* parent) : QWidget(parent), painter_(painter) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    if (painter_ == nullptr) return;
    const QImage icon = IconImage(painter_, std::min(width(), height()), devicePixelRatioF());
    QPainter(this).drawImage(QPoint(0, 0), icon);
  }

 private:
  IconPainter painter_;
};

// ---- The print preview ----

// The page a preview shows, as its view's one accessible child: a new
// object for every page turned to, which takes the accessibility focus
// while the view has the keyboard's, so that a screen reader speaks the
// page as the window's day is spoken (DayAccessible). Its name ("Page 2 of
// 3") and description (what the pages are) are the view's.
class PageAccessible : public QAccessibleInterface {
 public:
  explicit PageAccessible(QWidget* view) : view_(view) {}
  bool isValid() const override { return !view_.isNull(); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return view_ ? view_->window()->windowHandle() : nullptr; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* parent() const override {
    return view_ ? QAccessible::queryAccessibleInterface(view_.data()) : nullptr;
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QString text(QAccessible::Text t) const override {
    if (!view_) return {};
    if (t == QAccessible::Name) return view_->accessibleName();
    if (t == QAccessible::Description) return view_->accessibleDescription();
    return {};
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override {
    return view_ ? QRect(view_->mapToGlobal(QPoint(0, 0)), view_->size()) : QRect();
  }
  QAccessible::Role role() const override { return QAccessible::StaticText; }
  QAccessible::State state() const override {
    QAccessible::State s;
    s.focusable = true;
    s.focused = view_ && view_->hasFocus();
    s.readOnly = true;
    return s;
  }

 private:
  QPointer<QWidget> view_;
};

// One page of a preview: the sheet drawn by the cairo backend at the pages'
// resolution, as the print job draws it, then scaled with cairo to the
// widget's device pixels and shown in one copy. The sheet's pixels stay
// while the page does, so a resize only scales again.
class PreviewPageView : public QWidget {
 public:
  explicit PreviewPageView(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(200, 200);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  }
  ~PreviewPageView() override { ForgetPage(); }
  void Show(const PreviewPages& pages, int index) {
    pages_ = &pages;
    index_ = index;
    sheet_.reset();
    shown_ = {};
    update();
  }
  void Forget() {
    pages_ = nullptr;
    sheet_.reset();
    shown_ = {};
    update();
  }
  // The accessible object of the page shown, made when first asked for.
  QAccessibleInterface* Page() {
    if (pageId_ == 0) pageId_ = QAccessible::registerAccessibleInterface(new PageAccessible(this));
    return QAccessible::accessibleInterface(pageId_);
  }
  // A new object for the page shown (named as the view is named now),
  // focused for assistive technology when the view has the keyboard's focus.
  void NewPage() {
    ForgetPage();
    if (!hasFocus()) return;
    QAccessibleEvent focus(Page(), QAccessible::Focus);
    QAccessible::updateAccessibility(&focus);
  }
  // The sheet's place in the widget, in its own units: as large as fits,
  // centred, a margin of 12 around it.
  QRectF SheetRect() const {
    if (pages_ == nullptr || pages_->sheetWidth <= 0 || pages_->sheetHeight <= 0) return {};
    const QSizeF room = QSizeF(size()) - QSizeF(24, 24);
    QSizeF sheet(pages_->sheetWidth, pages_->sheetHeight);
    sheet.scale(room.expandedTo(QSizeF(1, 1)), Qt::KeepAspectRatio);
    return QRectF(QPointF((width() - sheet.width()) / 2, (height() - sheet.height()) / 2), sheet);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Dark));
    const QRectF place = SheetRect();
    if (place.isEmpty() || pages_->count <= 0) return;
    const qreal dpr = devicePixelRatioF();
    const QRect pixels(QPoint(0, 0), (place.size() * dpr).toSize());
    if (shown_.image.isNull() || shown_.image.size() != pixels.size().expandedTo(QSize(1, 1)))
      shown_ = Scaled(pixels.size(), dpr);
    p.setPen(QPen(Qt::black, 1));
    p.drawRect(place.adjusted(-1, -1, 0, 0));
    if (shown_.image.isNull()) {  // no memory for the page: a blank sheet
      p.fillRect(place, Qt::white);
      return;
    }
    p.drawImage(place.topLeft(), shown_.image);
  }
  void resizeEvent(QResizeEvent*) override { shown_ = {}; }

 private:
  // The page drawn on a sheet of its own resolution: white, the page's
  // drawing inside the printable area.
  cairo_surface_t* Sheet() {
    if (sheet_) return sheet_.get();
    Surface sheet(cairo_image_surface_create(CAIRO_FORMAT_RGB24, pages_->sheetWidth,
                                             pages_->sheetHeight));
    if (cairo_surface_status(sheet.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
    cairo_t* cr = cairo_create(sheet.get());
    PaintBackground(cr, Rgb(255, 255, 255));
    if (pages_->draw) {
      CairoDc dc(cr, pages_->areaWidth, pages_->areaHeight, GPoint{pages_->areaLeft, pages_->areaTop},
                 pages_->dpi);
      pages_->draw(index_, dc);
    }
    cairo_destroy(cr);
    cairo_surface_flush(sheet.get());
    sheet_ = std::move(sheet);
    return sheet_.get();
  }
  // The sheet scaled to pixels, filtered as cairo filters a reduced image.
  Picture Scaled(QSize pixels, qreal dpr) {
    cairo_surface_t* sheet = Sheet();
    if (sheet == nullptr) return {};
    Picture picture = NewPicture(CAIRO_FORMAT_RGB24, pixels, dpr);
    if (picture.image.isNull()) return {};
    cairo_t* cr = cairo_create(picture.surface.get());
    cairo_scale(cr, double(pixels.width()) / dpr / pages_->sheetWidth,
                double(pixels.height()) / dpr / pages_->sheetHeight);
    cairo_set_source_surface(cr, sheet, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(picture.surface.get());
    return picture;
  }

  void ForgetPage() {
    if (pageId_ != 0) QAccessible::deleteAccessibleInterface(pageId_);
    pageId_ = 0;
  }

  const PreviewPages* pages_ = nullptr;
  int index_ = 0;
  Surface sheet_;
  Picture shown_;
  QAccessible::Id pageId_ = 0;
};

// The view as assistive technology sees it: a picture whose one child is
// the page shown.
class PreviewViewAccessible : public QAccessibleWidget {
 public:
  explicit PreviewViewAccessible(PreviewPageView* view) : QAccessibleWidget(view, QAccessible::Graphic) {}
  int childCount() const override { return 1; }
  QAccessibleInterface* child(int index) const override {
    return index == 0 ? static_cast<PreviewPageView*>(widget())->Page() : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    return child != nullptr && child == this->child(0) ? 0 : -1;
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    return rect().contains(x, y) ? child(0) : nullptr;
  }
};

QAccessibleInterface* PreviewAccessibleFor(QObject* object) {
  if (auto* view = dynamic_cast<PreviewPageView*>(object)) return new PreviewViewAccessible(view);
  return nullptr;
}

// The preview's window: the page above its label and the buttons Options
// (when the request has print options), Print and Close. PageDown, PageUp,
// Home and End turn the pages wherever the focus is; Escape closes.
class PreviewDialog : public QDialog {
 public:
  PreviewDialog(const PreviewRequest& request, Hwnd owner, QWidget* parent)
      : QDialog(parent), request_(request), owner_(owner) {
    setWindowTitle(Cp1252ToQString(Tr(request.texts.caption)));
    view_ = new PreviewPageView(this);
    label_ = new QLabel(this);
    label_->setAlignment(Qt::AlignCenter);
    label_->setTextFormat(Qt::PlainText);
    auto* buttons = new QHBoxLayout;
    if (request.options) {
      auto* options = MakeButton(request.texts.options);
      buttons->addWidget(options);
      QObject::connect(options, &QPushButton::clicked, this, [this] { RunOptions(); });
    }
    buttons->addStretch(1);
    print_ = MakeButton(request.texts.print);
    auto* close = MakeButton(request.texts.close);
    print_->setDefault(true);
    buttons->addWidget(print_);
    buttons->addWidget(close);
    QObject::connect(print_, &QPushButton::clicked, this, [this] { done(int(PreviewPrint)); });
    QObject::connect(close, &QPushButton::clicked, this, [this] { done(int(PreviewClosed)); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(view_, 1);
    layout->addWidget(label_);
    layout->addLayout(buttons);
    // Five sixths of the screen high, as wide as a letter page then is.
    const QScreen* screen = parent != nullptr ? parent->screen() : QGuiApplication::primaryScreen();
    const int high = screen != nullptr ? screen->availableGeometry().height() * 5 / 6 : 640;
    resize(high * 17 / 22, high);
    Refresh();
    view_->setFocus();
  }
  // The pages asked anew; the first of them shown.
  void Refresh() {
    pages_ = request_.pages ? request_.pages() : PreviewPages{};
    page_ = 0;
    print_->setEnabled(pages_.count > 0);
    ShowPage();
  }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    const int qtKey = event->key();
    const Key key = qtKey == Qt::Key_PageDown ? KeyPageDown
                    : qtKey == Qt::Key_PageUp ? KeyPageUp
                    : qtKey == Qt::Key_Home   ? KeyHome
                    : qtKey == Qt::Key_End    ? KeyEnd
                                              : Key(0);
    if (key == Key(0)) {
      QDialog::keyPressEvent(event);  // Escape closes, Enter prints
      return;
    }
    const int next = PreviewPageAfter(key, page_, pages_.count);
    if (next != page_) {
      page_ = next;
      ShowPage();
    }
    event->accept();
  }

 private:
  QPushButton* MakeButton(const char* text) {
    auto* button = new QPushButton(Cp1252ToQString(Tr(text)), this);
    button->setAutoDefault(false);
    return button;
  }
  void ShowPage() {
    const QString label = Cp1252ToQString(PreviewPageLabel(request_.texts, page_, pages_.count));
    const QString summary = Cp1252ToQString(pages_.summary);
    label_->setText(summary.isEmpty() ? label : label + QStringLiteral(" \u2014 ") + summary);
    // What a screen reader says of the page: its number, then what it is.
    view_->setAccessibleName(label);
    view_->setAccessibleDescription(summary);
    if (pages_.count > 0) view_->Show(pages_, page_);
    else view_->Forget();
    view_->NewPage();
  }
  void RunOptions() {
    if (request_.options(owner_) != 0) {
      done(int(PreviewPrint));
      return;
    }
    Refresh();
    activateWindow();
    view_->setFocus();
  }

  const PreviewRequest& request_;
  Hwnd owner_;
  PreviewPages pages_;
  int page_ = 0;
  PreviewPageView* view_ = nullptr;
  QLabel* label_ = nullptr;
  QPushButton* print_ = nullptr;
};

class QtWindowBackend : public WindowBackend {
 public:
  explicit QtWindowBackend(std::unique_ptr<QApplication> app) : app_(std::move(app)) {
    wakeTimer_.setSingleShot(true);
    wakeTimer_.setTimerType(Qt::PreciseTimer);
    clock_.start();
    const int fd = EndSessionSignalFd();
    if (fd >= 0) {
      signalNotifier_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
      QObject::connect(signalNotifier_.get(), &QSocketNotifier::activated, [this, fd] {
        if (TakeEndSessionSignal(fd)) EndSession();
      });
    }
    QObject::connect(app_.get(), &QGuiApplication::commitDataRequest,
                     [this](QSessionManager&) { EndSession(); });
    QAccessible::installFactory(ClientAccessibleFactory);
  }
  ~QtWindowBackend() override {
    for (auto& [handle, record] : records_)
      if (record.kind == Record::Main && record.widget) delete record.widget.data();
  }

  // --- what the widgets call ---
  void Queue(Hwnd window, Msg message, WParam wParam, LParam lParam, bool input = false,
             Qt::KeyboardModifiers modifiers = {}) {
    if (!input) {
      queue_.Post({window, message, wParam, lParam});
      return;
    }
    const Modifiers keys{(modifiers & Qt::ControlModifier) != 0,
                         (modifiers & Qt::ShiftModifier) != 0};
    queue_.PostInput({window, message, wParam, lParam}, keys);
  }
  Record* Find(Hwnd handle) {
    auto it = records_.find(handle);
    if (it == records_.end() || !it->second.widget) return nullptr;
    return &it->second;
  }
  ClientWidget* Client(Hwnd window) {
    auto it = clients_.find(window);
    return it == clients_.end() ? nullptr : it->second.data();
  }
  void Paint(Hwnd window, ClientWidget& client) {
    const qreal dpr = client.devicePixelRatioF();
    const QSize pixels = (QSizeF(client.size()) * dpr).toSize();
    const QImage& shown = client.picture.image;
    if (shown.isNull() || shown.size() != pixels.expandedTo(QSize(1, 1)) ||
        shown.devicePixelRatio() != dpr) {
      client.picture = {};  // the old pixels go before the new ones are made
      client.picture = NewPicture(CAIRO_FORMAT_RGB24, pixels, dpr);
      client.invalid = client.erase = true;
    }
    if (client.picture.image.isNull()) return;
    if (client.invalid) {
      client.invalid = false;
      if (client.erase) {
        cairo_t* cr = cairo_create(client.picture.surface.get());
        PaintBackground(cr, client.background);
        cairo_destroy(cr);
        client.erase = false;
      }
      painting_ = window;
      SendMessage(window, Msg::Paint, 0, 0);
      EndPaint(window);
      painting_ = 0;
    }
  }
  // After the main window's first frame: the program's icon, painted at
  // every size a window manager or task bar may show, becomes the icon of
  // the application and so of all its windows, handed to the window system
  // once. Set before the window is shown it would delay that frame.
  void FirstFrameShown() {
    if (pendingIcon_ == nullptr) return;
    const char* name = pendingIcon_;
    pendingIcon_ = nullptr;
    QTimer::singleShot(0, app_.get(), [this, name] { QApplication::setWindowIcon(IconFor(name)); });
  }
  void DialogCommand(Hwnd dialog, int id) { SendMessage(dialog, Msg::Command, WParam(id), 0); }
  void CloseRequested(Hwnd window) { Queue(window, Msg::Close, 0, 0, true); }
  bool Enabled(Hwnd window) {
    Record* r = Find(window);
    if (r == nullptr) return false;
    return r->kind == Record::Main ? r->enabled : r->widget->isEnabled();
  }

  // The session's end: every message box and modal dialog ends (their loops
  // return), and the main window gets EndSession and goes, so the program
  // ends as a logout asks, whatever it had open. Boxes asked for after it
  // return at once.
  void EndSession() {
    sessionEnded_ = true;
    for (const QPointer<QMessageBox>& box : boxes_)
      if (box) box->done(QMessageBox::Ok);
    for (const QPointer<QDialog>& preview : previews_)
      if (preview) preview->done(-1);
    for (auto& [handle, other] : records_)
      if (other.kind == Record::Dialog && other.widget && other.modal)
        static_cast<QDialog*>(other.widget.data())->done(-1);
    if (main_ == 0 || Find(main_) == nullptr) return;
    const Hwnd main = main_;
    SendMessage(main, Msg::EndSession, 1, 0);
    DestroyWindow(main);
  }

  // --- WindowBackend ---
  bool RegisterIcon(const char* name, IconPainter painter) override {
    return registry_.RegisterIcon(name, painter);
  }

  bool RegisterWindowClass(const WindowClass& windowClass) override {
    return registry_.RegisterWindowClass(windowClass);
  }

  QIcon IconFor(const char* name) {
    QIcon icon;
    const IconPainter painter = registry_.FindIcon(name);
    if (painter == nullptr) return icon;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
      icon.addPixmap(QPixmap::fromImage(IconImage(painter, size, 1)));
    }
    return icon;
  }

  Hwnd CreateAppWindow(const char* className, const char* title, int clientWidth,
                       int clientHeight) override {
    const WindowClass* cls = registry_.FindClass(className);
    if (cls == nullptr || main_ != 0) return 0;
    const Hwnd handle = next_++;
    auto* frame = new FrameWidget(*this, handle);
    frame->setWindowTitle(Cp1252ToQString(title));
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (cls->menu != nullptr) layout->setMenuBar(BuildMenuBar(*cls->menu, handle, frame));
    auto* client = new ClientWidget(*this, handle, frame);
    client->background = cls->background;
    layout->addWidget(client);
    pendingIcon_ = cls->icon;  // set once the first frame is shown (FirstFrameShown)
    frame->resize(clientWidth, clientHeight);
    client->setFocus();
    Record record;
    record.kind = Record::Main;
    record.widget = frame;
    record.procedure = cls->procedure;
    record.windowClass = cls;
    records_[handle] = record;
    clients_[handle] = client;
    main_ = handle;
    return handle;
  }

  QMenuBar* BuildMenuBar(const MenuTemplate& menu, Hwnd window, QWidget* parent) {
    auto* bar = new QMenuBar(parent);
    for (const MenuPopup& popup : menu.popups) {
      QMenu* drop = bar->addMenu(Cp1252ToQString(Tr(popup.text)));
      for (const MenuItem& item : popup.items) {
        QAction* action = drop->addAction(Cp1252ToQString(Tr(item.text)));
        action->setShortcut(AcceleratorSequence(item.accelerator));
        const int id = item.id;
        // The program alone sets check marks (CheckMenuItem): the toggle Qt
        // makes on a checkable item is undone before the command is queued.
        QObject::connect(action, &QAction::triggered, [this, window, id, action](bool checked) {
          if (action->isCheckable()) action->setChecked(!checked);
          Queue(window, Msg::Command, WParam(id), 0, true);
        });
        menuActions_[window][id] = action;
      }
    }
    return bar;
  }

  Hwnd MainWindow() override { return main_; }

  void ShowWindow(Hwnd window) override {
    if (Record* r = Find(window)) {
      r->widget->show();
      if (r->kind == Record::Main) {
        r->widget->raise();
        r->widget->activateWindow();
        if (ClientWidget* c = Client(window)) c->setFocus();
      }
    }
  }

  bool DestroyWindow(Hwnd window) override {
    Record* r = Find(window);
    if (r == nullptr || r->kind == Record::Item) return false;
    SendMessage(window, Msg::Destroy, 0, 0);
    r = Find(window);
    if (r == nullptr) return true;
    QPointer<QWidget> widget = r->widget;
    const bool modeless = r->kind == Record::Dialog && !r->modal;
    if (r->kind == Record::Main) {
      // Dialogs still open over it end first, so their loops return.
      for (auto& [handle, other] : records_)
        if (other.kind == Record::Dialog && other.widget && other.modal)
          static_cast<QDialog*>(other.widget.data())->done(-1);
      for (const QPointer<QDialog>& preview : previews_)
        if (preview) preview->done(-1);
      if (auto* frame = dynamic_cast<FrameWidget*>(widget.data())) frame->destroying = true;
      main_ = 0;
      clients_.erase(window);
    }
    queue_.Forget(window);
    std::erase_if(records_, [window](const auto& entry) {
      return entry.first == window || entry.second.parent == window;
    });
    if (widget) {
      widget->hide();
      widget->deleteLater();
    }
    // As on every window system, an enabled main window becomes active again
    // when a modeless dialog over it goes (a print job's abort dialog), its
    // client area taking the keys it had before it was disabled.
    if (Record* m = Find(main_); modeless && m != nullptr && m->enabled) {
      m->widget->activateWindow();
      if (ClientWidget* c = Client(main_)) c->setFocus();
    }
    return true;
  }

  bool IsWindow(Hwnd window) override { return Find(window) != nullptr; }

  std::string GetWindowText(Hwnd window) override {
    Record* r = Find(window);
    if (r == nullptr) return {};
    if (r->kind == Record::Item) return GetDlgItemText(r->parent, r->id);
    return ToCp1252(r->widget->windowTitle());
  }

  Rect GetWindowRect(Hwnd window) override {
    Record* r = Find(window);
    if (r == nullptr) return {};
    const QRect g = r->widget->isWindow() && r->widget->isVisible()
                        ? r->widget->frameGeometry()
                        : QRect(r->widget->mapToGlobal(QPoint(0, 0)), r->widget->size());
    return {g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
  }

  Rect GetClientRect(Hwnd window) override {
    Record* r = Find(window);
    if (r == nullptr) return {};
    QWidget* w = r->kind == Record::Main ? static_cast<QWidget*>(Client(window)) : r->widget.data();
    if (w == nullptr) return {};
    return {0, 0, w->width(), w->height()};
  }

  void MoveWindow(Hwnd window, int x, int y) override {
    if (Record* r = Find(window)) r->widget->move(x, y);
  }

  Rect GetScreenRect() override {
    QScreen* screen = nullptr;
    if (Record* r = Find(main_)) screen = r->widget->screen();
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return {0, 0, 640, 480};
    const QRect g = screen->geometry();
    return {g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
  }

  bool EnableWindow(Hwnd window, bool enable) override {
    Record* r = Find(window);
    if (r == nullptr) return false;
    const bool wasDisabled = !Enabled(window);
    if (r->kind == Record::Main) {
      // Disabling the frame would disable the dialogs it owns too; its menu
      // bar and client area are what take the user's input.
      r->enabled = enable;
      if (ClientWidget* c = Client(window)) c->setEnabled(enable);
      if (auto* layout = r->widget->layout(); layout != nullptr && layout->menuBar() != nullptr)
        layout->menuBar()->setEnabled(enable);
    } else {
      r->widget->setEnabled(enable);
    }
    return wasDisabled;
  }

  bool IsWindowEnabled(Hwnd window) override { return Enabled(window); }

  LParam DefWindowProc(Hwnd window, Msg message, WParam, LParam) override {
    if (message == Msg::Close) DestroyWindow(window);
    return 0;
  }

  bool CheckMenuItem(Hwnd window, int id, bool checked) override {
    auto menu = menuActions_.find(window);
    if (menu == menuActions_.end()) return false;
    auto action = menu->second.find(id);
    if (action == menu->second.end() || !action->second) return false;
    action->second->setCheckable(true);
    action->second->setChecked(checked);
    return true;
  }

  void SetAccessibleText(Hwnd window, const AccessibleText& text) override {
    ClientWidget* c = Client(window);
    if (c == nullptr) return;
    // The widget announces a changed name or description itself.
    const QString name = Cp1252ToQString(text.name);
    const QString description = Cp1252ToQString(text.description);
    const QString body = Cp1252ToQString(text.text);
    const bool shownChanged = c->accessibleName() != name || c->accessibleDescription() != description;
    if (c->accessibleName() != name) c->setAccessibleName(name);
    if (c->accessibleDescription() != description) c->setAccessibleDescription(description);
    if (c->accessibleText != body) {
      const QString old = c->accessibleText;
      c->accessibleText = body;
      if (QAccessible::isActive()) {
        QAccessibleTextUpdateEvent event(c, 0, old, body);
        QAccessible::updateAccessibility(&event);
      }
    }
    if (shownChanged && QAccessible::isActive()) c->NewDay();
  }

  void InvalidateRect(Hwnd window, bool erase) override {
    if (ClientWidget* c = Client(window)) {
      c->invalid = true;
      c->erase = c->erase || erase;
      c->update();
    }
  }

  void UpdateWindow(Hwnd window) override {
    ClientWidget* c = Client(window);
    if (c != nullptr && c->invalid && c->isVisible()) c->repaint();
  }

  Dc& BeginPaint(Hwnd window) override {
    ClientWidget* c = Client(window);
    if (c == nullptr || painting_ != window) {
      // Outside a paint: a throw-away context, so a stray call draws nowhere.
      return Begin(scratch_.surface.get(), 1, 1);
    }
    return Begin(c->picture.surface.get(), c->width(), c->height());
  }

  void EndPaint(Hwnd) override {
    dc_.reset();
    if (cr_ != nullptr) {
      cairo_surface_flush(cairo_get_target(cr_));
      cairo_destroy(cr_);
    }
    cr_ = nullptr;
  }

  bool PostMessage(Hwnd window, Msg message, WParam wParam, LParam lParam) override {
    if (Find(window) == nullptr) return false;
    Queue(window, message, wParam, lParam);
    return true;
  }

  LParam SendMessage(Hwnd window, Msg message, WParam wParam, LParam lParam) override {
    Record* r = Find(window);
    if (r == nullptr) return 0;
    if (r->kind == Record::Dialog) return r->dialogProcedure(window, message, wParam, lParam);
    if (r->kind == Record::Main) return r->procedure(window, message, wParam, lParam);
    return 0;
  }

  void PostQuitMessage(int exitCode) override {
    queue_.PostQuit(exitCode);
  }

  bool Take(Message& message) {
    // Input to a window that was disabled meanwhile (a modal dialog opened)
    // is dropped.
    std::optional<QueuedMessage> q = queue_.Take([this](Hwnd window) { return Enabled(window); });
    if (!q) return false;
    if (q->input) modifiers_ = q->modifiers;
    message = q->message;
    return true;
  }

  bool PeekMessage(Message& message) override {
    if (Take(message)) return true;
    app_->processEvents(QEventLoop::AllEvents);
    return Take(message);
  }

  bool WaitMessage(Message& message, int timeoutMs) override {
    QElapsedTimer waited;
    waited.start();
    for (;;) {
      if (PeekMessage(message)) return true;
      const qint64 left = timeoutMs < 0 ? -1 : timeoutMs - waited.elapsed();
      if (timeoutMs >= 0 && left <= 0) return false;
      if (left > 0) wakeTimer_.start(int(left));
      app_->processEvents(QEventLoop::WaitForMoreEvents);
      wakeTimer_.stop();
    }
  }

  LParam DispatchMessage(const Message& message) override {
    if (message.message == Msg::Quit) return 0;
    return SendMessage(message.window, message.message, message.wParam, message.lParam);
  }

  int PumpPendingMessages() override {
    app_->processEvents(QEventLoop::AllEvents);
    int count = 0;
    Message message;
    while (!queue_.Empty() && !queue_.QuitIsNext()) {
      if (!Take(message)) break;
      DispatchMessage(message);
      ++count;
    }
    return count;
  }

  int ModalDepth() override { return modalDepth_; }

  // --- dialogs ---
  Hwnd BuildDialog(const DialogTemplate& dialog, Hwnd owner, DlgProc procedure, bool modal) {
    if (procedure == nullptr) return 0;
    Record* ownerRecord = Find(owner);
    auto* qd = new TemplateDialog(*this, ownerRecord != nullptr ? ownerRecord->widget.data() : nullptr);
    qd->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                       Qt::WindowCloseButtonHint);
    qd->setWindowTitle(Cp1252ToQString(Tr(dialog.caption)));
    qd->setAttribute(Qt::WA_DeleteOnClose, false);
    QFont font = DialogFont(dialog);
    qd->setFont(font);
    const DialogUnits units(font);
    const DialogRect size = units.Pixels(dialog.x, dialog.y, dialog.cx, dialog.cy);
    // A dialog widened for its title keeps its controls in the middle.
    const int width = std::max(size.cx, TitleWidth(qd->windowTitle()));
    const int shift = (width - size.cx) / 2;
    qd->setFixedSize(width, size.cy);
    if (ownerRecord != nullptr) {
      QWidget* origin = ownerRecord->kind == Record::Main ? static_cast<QWidget*>(Client(owner))
                                                          : ownerRecord->widget.data();
      if (origin != nullptr) qd->move(origin->mapToGlobal(QPoint(size.x, size.y)));
    }
    const Hwnd handle = next_++;
    qd->handle = handle;
    Record record;
    record.kind = Record::Dialog;
    record.widget = qd;
    record.dialogProcedure = procedure;
    record.modal = modal;
    records_[handle] = record;

    QButtonGroup* group = nullptr;
    bool defaultSet = false;
    std::map<int, QWidget*> byId;  // the controls, for the labels tied to them
    std::vector<std::pair<QLabel*, int>> labels;
    const std::vector<int> rowTops = EvenRowTops(dialog, units);
    for (const DialogItem& item : dialog.items) {
      DialogRect r = units.Pixels(item.x, item.y, item.cx, item.cy);
      if (const int top = rowTops[std::size_t(&item - dialog.items.data())]; top >= 0) r.y = top;
      r.x += shift;
      QWidget* w = nullptr;
      // The texts shown are messages; an icon's names its picture.
      const char* shown = item.text != nullptr ? item.text : "";
      const QString text =
          Cp1252ToQString(item.kind == Control::Icon || item.kind == Control::Edit ? shown : Tr(shown));
      const int id = item.id;
      switch (item.kind) {
        case Control::PushButton:
        case Control::DefPushButton: {
          auto* b = new QPushButton(text, qd);
          if (item.kind == Control::DefPushButton && !defaultSet) {
            b->setDefault(true);
            defaultSet = true;
          }
          QObject::connect(b, &QPushButton::clicked, [this, handle, id] { DialogCommand(handle, id); });
          w = b;
          break;
        }
        case Control::Edit: {
          auto* e = new QLineEdit(text, qd);
          e->setFrame((item.style & StyleBorder) != 0);
          w = e;
          break;
        }
        case Control::LText:
        case Control::RText:
        case Control::CText: {
          auto* l = new QLabel(text, qd);
          const Qt::Alignment h = item.kind == Control::LText   ? Qt::AlignLeft
                                  : item.kind == Control::RText ? Qt::AlignRight
                                                                : Qt::AlignHCenter;
          l->setAlignment(h | Qt::AlignTop);
          l->setWordWrap((item.style & StyleMultiLine) != 0);
          l->setTextFormat(Qt::PlainText);
          if (item.labelFor != 0) labels.emplace_back(l, item.labelFor);
          w = l;
          break;
        }
        case Control::ListBox: {
          auto* list = new QListWidget(qd);
          list->setSelectionMode(QAbstractItemView::SingleSelection);
          list->setVerticalScrollBarPolicy((item.style & StyleVScroll) ? Qt::ScrollBarAsNeeded
                                                                       : Qt::ScrollBarAlwaysOff);
          // The template's list scrolls up and down only; a row is shown
          // whole or cut at the edge, never shortened with an ellipsis.
          list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
          list->setTextElideMode(Qt::ElideNone);
          list->setProperty(kTemplateHeight, r.cy);
          w = list;
          break;
        }
        case Control::AutoRadioButton: {
          auto* radio = new QRadioButton(text, qd);
          if (StartsRadioGroup(dialog.items, std::size_t(&item - dialog.items.data()))) {
            group = new QButtonGroup(qd);
            group->setExclusive(true);
          }
          group->addButton(radio);
          QObject::connect(radio, &QRadioButton::clicked, [this, handle, id] { DialogCommand(handle, id); });
          w = radio;
          break;
        }
        case Control::Icon: {
          w = new IconWidget(registry_.FindIcon(item.text != nullptr ? item.text : ""), qd);
          w->setGeometry(r.x, r.y, 32, 32);
          break;
        }
        case Control::GroupBox:
          w = new QGroupBox(text, qd);
          break;
      }
      if (item.kind != Control::Icon) w->setGeometry(r.x, r.y, r.cx, r.cy);
      if (item.style & StyleDisabled) w->setEnabled(false);
      w->setFocusPolicy((item.style & StyleTabStop) ? Qt::StrongFocus
                        : item.kind == Control::Edit || item.kind == Control::ListBox
                            ? Qt::ClickFocus
                            : Qt::NoFocus);
      if (item.kind == Control::AutoRadioButton) w->setFocusPolicy(Qt::StrongFocus);
      Record itemRecord;
      itemRecord.kind = Record::Item;
      itemRecord.widget = w;
      itemRecord.parent = handle;
      itemRecord.id = id;
      itemRecord.control = item.kind;
      records_[next_++] = itemRecord;
      if (id != -1) byId.emplace(id, w);
    }
    // A label names its control: assistive technology reads the label's
    // text as the control's name and knows which label belongs to it.
    for (auto [label, id] : labels) {
      auto target = byId.find(id);
      if (target == byId.end()) continue;
      label->setBuddy(target->second);
      target->second->setAccessibleName(Cp1252ToQString(ControlLabel(dialog, id)));
    }
    return handle;
  }

  // A template's dialog units in pixels of its font: a quarter of the
  // font's average character across (the classic "A..Za..z" measure over
  // 52) and an eighth of its height, as the font really measures, unrounded,
  // so that a control holds the text its template was made for.
  struct DialogUnits {
    double quarterX, eighthY;
    explicit DialogUnits(const QFont& font) {
      const QFontMetricsF metrics(font);
      quarterX = metrics.horizontalAdvance(QStringLiteral(
                     "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 52 / 4;
      eighthY = metrics.height() / 8;
    }
    DialogRect Pixels(int x, int y, int cx, int cy) const {
      auto across = [this](int v) { return int(std::lround(v * quarterX)); };
      auto down = [this](int v) { return int(std::lround(v * eighthY)); };
      return {across(x), down(y), across(cx), down(cy)};
    }
  };

  // Where the rows of a column stand, in pixels, by item (-1: where the
  // item's own units put it). Three or more controls of one kind, x and
  // size that the template sets one step apart stand one step of pixels
  // apart, the step rounded once, not each row's place rounded alone (which
  // set one row of the keys box a pixel closer than the others).
  static std::vector<int> EvenRowTops(const DialogTemplate& dialog, const DialogUnits& units) {
    std::vector<int> tops(dialog.items.size(), -1);
    std::map<std::tuple<int, int, int, int>, std::vector<std::size_t>> columns;
    for (std::size_t i = 0; i < dialog.items.size(); ++i) {
      const DialogItem& item = dialog.items[i];
      columns[{int(item.kind), item.x, item.cx, item.cy}].push_back(i);
    }
    for (auto& [key, rows] : columns) {
      if (rows.size() < 3) continue;
      std::sort(rows.begin(), rows.end(),
                [&](std::size_t a, std::size_t b) { return dialog.items[a].y < dialog.items[b].y; });
      const int first = dialog.items[rows[0]].y;
      const int step = dialog.items[rows[1]].y - first;
      bool even = step > 0;
      for (std::size_t k = 0; k < rows.size(); ++k)
        even = even && dialog.items[rows[k]].y == first + int(k) * step;
      if (!even) continue;
      const int top = units.Pixels(0, first, 0, 0).y, pixels = units.Pixels(0, step, 0, 0).y;
      for (std::size_t k = 0; k < rows.size(); ++k) tops[rows[k]] = top + int(k) * pixels;
    }
    return tops;
  }

  // The least width of a dialog whose title bar shows title whole: the
  // title in a bold face of the interface's, a tenth more for the wider
  // spacing window managers give their titles, beside the room their title
  // bars give an icon and three buttons (eight lines of the font).
  static int TitleWidth(const QString& title) {
    QFont font = InterfaceFace(QApplication::font());
    font.setBold(true);
    const QFontMetrics metrics(font);
    return metrics.horizontalAdvance(title) * 11 / 10 + 8 * metrics.height();
  }

  // A list box shows whole rows: as many as its template's height holds,
  // its height cut to them once it has a row to measure.
  static void ShowWholeRows(QListWidget* list) {
    const int row = list->sizeHintForRow(0);
    const int height = list->property(kTemplateHeight).toInt();
    if (row <= 0 || height <= 0) return;
    const int frame = 2 * list->frameWidth();
    list->setFixedHeight(frame + std::max(1, (height - frame) / row) * row);
  }
  static constexpr const char* kTemplateHeight = "zentrikTemplateHeight";

  static QFont DialogFont(const DialogTemplate& dialog) {
    // "MS Sans Serif" and its like are not on this system; the interface
    // face stands in for them, at the template's point size (8 when it
    // gives none) on a 96 dots per inch screen.
    QFont font = InterfaceFace(QFont());
    const int points = dialog.fontPoints > 0 ? dialog.fontPoints : 8;
    font.setPixelSize(int(points * 96 / 72.0 + 0.5));
    return font;
  }

  void FocusFirstTabStop(Hwnd dialog) {
    for (auto& [handle, record] : records_)
      if (record.kind == Record::Item && record.parent == dialog && record.widget &&
          record.widget->focusPolicy() == Qt::StrongFocus && record.widget->isEnabled()) {
        record.widget->setFocus();
        return;
      }
  }

  LParam DialogBox(const DialogTemplate& dialog, Hwnd owner, DlgProc procedure) override {
    if (sessionEnded_) return -1;
    const Hwnd handle = BuildDialog(dialog, owner, procedure, true);
    if (handle == 0) return -1;
    QPointer<QDialog> qd = static_cast<QDialog*>(Find(handle)->widget.data());
    qd->setWindowModality(Qt::ApplicationModal);
    LParam result = -1;
    {
      ModalScope modal(*this, modalDepth_, owner);
      if (SendMessage(handle, Msg::InitDialog, 0, 0) != 0) FocusFirstTabStop(handle);
      Record* r = Find(handle);
      if (r != nullptr && r->ended) {
        result = r->result;
      } else if (qd) {
        const int code = qd->exec();
        r = Find(handle);
        result = (r != nullptr && r->ended) ? r->result
                                            : LParam(code == QDialog::Accepted ? 1 : -1);
      }
    }
    std::erase_if(records_, [handle](const auto& entry) {
      return entry.first == handle || entry.second.parent == handle;
    });
    if (qd) qd->deleteLater();
    if (Record* m = Find(owner)) {
      m->widget->activateWindow();
      if (ClientWidget* c = Client(owner)) c->setFocus();
    }
    return result;
  }

  Hwnd CreateDialog(const DialogTemplate& dialog, Hwnd owner, DlgProc procedure) override {
    const Hwnd handle = BuildDialog(dialog, owner, procedure, false);
    if (handle == 0) return 0;
    if (SendMessage(handle, Msg::InitDialog, 0, 0) != 0) FocusFirstTabStop(handle);
    if (Record* r = Find(handle)) r->widget->show();
    return handle;
  }

  void EndDialog(Hwnd dialog, LParam result) override {
    Record* r = Find(dialog);
    if (r == nullptr || r->kind != Record::Dialog) return;
    r->ended = true;
    r->result = result;
    static_cast<QDialog*>(r->widget.data())->done(int(result));
  }

  Record* ItemRecord(Hwnd dialog, int id) {
    for (auto& [handle, record] : records_)
      if (record.kind == Record::Item && record.parent == dialog && record.id == id && record.widget)
        return &record;
    return nullptr;
  }

  Hwnd GetDlgItem(Hwnd dialog, int id) override {
    for (auto& [handle, record] : records_)
      if (record.kind == Record::Item && record.parent == dialog && record.id == id && record.widget)
        return handle;
    return 0;
  }

  bool SetDlgItemText(Hwnd dialog, int id, const std::string& text) override {
    Record* r = ItemRecord(dialog, id);
    if (r == nullptr) return false;
    const QString q = Cp1252ToQString(text);
    if (auto* e = qobject_cast<QLineEdit*>(r->widget)) e->setText(q);
    else if (auto* l = qobject_cast<QLabel*>(r->widget)) l->setText(q);
    else if (auto* b = qobject_cast<QAbstractButton*>(r->widget)) b->setText(q);
    else if (auto* g = qobject_cast<QGroupBox*>(r->widget)) g->setTitle(q);
    else return false;
    return true;
  }

  std::string GetDlgItemText(Hwnd dialog, int id) override {
    Record* r = ItemRecord(dialog, id);
    if (r == nullptr) return {};
    if (auto* e = qobject_cast<QLineEdit*>(r->widget)) return ToCp1252(e->text());
    if (auto* l = qobject_cast<QLabel*>(r->widget)) return ToCp1252(l->text());
    if (auto* b = qobject_cast<QAbstractButton*>(r->widget)) return ToCp1252(b->text());
    return {};
  }

  void CheckRadioButton(Hwnd dialog, int first, int last, int check) override {
    for (auto& [handle, record] : records_) {
      if (record.kind != Record::Item || record.parent != dialog || !record.widget) continue;
      if (record.id < first || record.id > last) continue;
      if (auto* b = qobject_cast<QAbstractButton*>(record.widget)) {
        QButtonGroup* g = b->group();
        const bool exclusive = g != nullptr && g->exclusive();
        if (exclusive) g->setExclusive(false);
        b->setChecked(record.id == check);
        if (exclusive) g->setExclusive(true);
      }
    }
  }

  bool IsDlgButtonChecked(Hwnd dialog, int id) override {
    Record* r = ItemRecord(dialog, id);
    auto* b = r != nullptr ? qobject_cast<QAbstractButton*>(r->widget) : nullptr;
    return b != nullptr && b->isChecked();
  }

  QListWidget* List(Hwnd dialog, int id) {
    Record* r = ItemRecord(dialog, id);
    return r != nullptr ? qobject_cast<QListWidget*>(r->widget) : nullptr;
  }

  void ListBoxResetContent(Hwnd dialog, int id) override {
    if (QListWidget* l = List(dialog, id)) l->clear();
  }

  int ListBoxAddString(Hwnd dialog, int id, const std::string& text) override {
    QListWidget* l = List(dialog, id);
    if (l == nullptr) return -1;
    l->addItem(Cp1252ToQString(text));
    if (l->count() == 1) ShowWholeRows(l);
    return l->count() - 1;
  }

  void ListBoxSetCurSel(Hwnd dialog, int id, int index) override {
    if (QListWidget* l = List(dialog, id)) {
      if (const int row = ListSelection(l->count(), index); row >= 0) {
        l->setCurrentRow(row);
      } else {
        l->clearSelection();
        l->setCurrentRow(-1);
      }
    }
  }

  int ListBoxGetCurSel(Hwnd dialog, int id) override {
    QListWidget* l = List(dialog, id);
    if (l == nullptr) return -1;
    const auto selected = l->selectedItems();
    return selected.isEmpty() ? -1 : l->row(selected.front());
  }

  void EditSetSel(Hwnd dialog, int id, int start, int end) override {
    Record* r = ItemRecord(dialog, id);
    if (auto* e = r != nullptr ? qobject_cast<QLineEdit*>(r->widget) : nullptr) {
      const TextSelection selection = ClampSelection(int(e->text().size()), start, end);
      e->setSelection(selection.start, selection.end - selection.start);
    }
  }

  void SetFocus(Hwnd window) override {
    Record* r = Find(window);
    if (r == nullptr) return;
    if (r->kind == Record::Main) {
      if (ClientWidget* c = Client(window)) c->setFocus();
    } else {
      r->widget->setFocus(Qt::OtherFocusReason);
    }
  }

  Hwnd GetFocus() override {
    QWidget* focus = QApplication::focusWidget();
    for (auto& [handle, record] : records_) {
      if (!record.widget) continue;
      if (record.widget == focus) return handle;
      if (record.kind == Record::Main && Client(handle) == focus) return handle;
    }
    return 0;
  }

  void MessageBox(Hwnd owner, const std::string& text, const std::string& caption) override {
    Record* r = Find(owner);
    // A message may hold a file name or the system's reason in UTF-8 beside
    // the program's own code page 1252 (platform/i18n/messages.h).
    QMessageBox box(QMessageBox::Information, Cp1252ToQString(caption),
                    QString::fromStdString(MessageToUtf8(text)), QMessageBox::Ok,
                    r != nullptr ? r->widget.data() : nullptr);
    box.setWindowModality(r != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
    if (sessionEnded_) return;
    ModalScope modal(*this, modalDepth_, 0);
    boxes_.push_back(&box);
    box.exec();
    std::erase_if(boxes_, [&box](const QPointer<QMessageBox>& b) { return b == &box || !b; });
  }

  LParam RunPrintPreview(Hwnd owner, const PreviewRequest& request) override {
    if (sessionEnded_) return -1;
    Record* r = Find(owner);
    // On the heap: the session's end may take its owner, and with it the
    // dialog, while it runs.
    QPointer<QDialog> dialog = new PreviewDialog(request, owner, r != nullptr ? r->widget.data() : nullptr);
    dialog->setWindowModality(Qt::ApplicationModal);
    LParam result = -1;
    {
      ModalScope modal(*this, modalDepth_, owner);
      previews_.push_back(dialog);
      result = LParam(dialog->exec());
      std::erase_if(previews_, [&dialog](const QPointer<QDialog>& d) { return d == dialog || !d; });
    }
    delete dialog.data();
    if (Record* m = Find(owner)) {
      m->widget->activateWindow();
      if (ClientWidget* c = Client(owner)) c->setFocus();
    }
    return sessionEnded_ ? -1 : result;
  }

  bool IsKeyDown(Key key) override {
    switch (key) {
      case KeyShift: return modifiers_.shift;
      case KeyControl: return modifiers_.control;
      default: return false;
    }
  }

  uint32_t GetTickCount() override { return uint32_t(clock_.elapsed()); }

  void SetCursor(Cursor cursor) override {
    if (cursor == cursor_) return;
    if (cursor == Cursor::Wait) QApplication::setOverrideCursor(Qt::WaitCursor);
    else QApplication::restoreOverrideCursor();
    cursor_ = cursor;
  }

  void MessageBeep() override { QApplication::beep(); }

  bool SetClipboardText(const std::string& text) override {
    QGuiApplication::clipboard()->setText(Cp1252ToQString(text), QClipboard::Clipboard);
    return true;
  }

  void BringToFront(Hwnd window, const std::string& activationToken) override {
    Record* r = Find(window);
    if (r == nullptr) return;
    QWidget* w = r->widget;
    // Out of the task bar as it went in: a window maximised or full screen
    // before it was minimised comes back so.
    if (w->isMinimized()) w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
    w->show();
    w->raise();
    // A Wayland compositor lets a window take the focus only with a token
    // it gave out. Qt's xdg-shell activates with the token it finds in
    // XDG_ACTIVATION_TOKEN when the window asks for the focus, and then
    // removes it; its public interface has no other way to hand one over.
    const bool handOver = OnWayland() && IsActivationToken(activationToken);
    if (handOver) qputenv("XDG_ACTIVATION_TOKEN", QByteArray::fromStdString(activationToken));
    w->activateWindow();
    // A compositor without xdg-activation leaves it there: no program this
    // one starts later inherits a spent token.
    if (handOver) qunsetenv("XDG_ACTIVATION_TOKEN");
    if (r->kind == Record::Main)
      if (ClientWidget* c = Client(window)) c->setFocus();
  }

  // Qt 6.4's Wayland display stops its event thread and then the thread of
  // its frame queue; the first can end with a read the main thread prepared
  // left open, and the second then waits in wl_display_read_events for it
  // for good (seen on sway as a second start's box closed under load).
  bool WindowSystemEndCanHang() override { return OnWayland(); }

  std::string TakeActivationToken() override {
    if (!OnWayland()) return {};
    // The launcher's token was given for the window this start would have
    // opened: it goes to the running one, and no box of this process
    // spends it first.
    const QByteArray given = qgetenv("XDG_ACTIVATION_TOKEN");
    qunsetenv("XDG_ACTIVATION_TOKEN");
    if (IsActivationToken(given.toStdString())) return given.toStdString();
    const std::string asked = RequestWaylandActivationToken(kActivationTokenWaitMs);
    return IsActivationToken(asked) ? asked : std::string();
  }

  void WatchReadable(int fd, std::function<void()> onReadable) override {
    std::erase_if(watches_, [fd](const auto& n) { return n->socket() == fd; });
    if (!onReadable) return;
    auto notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    QObject::connect(notifier.get(), &QSocketNotifier::activated,
                     [callback = std::move(onReadable)] { callback(); });
    watches_.push_back(std::move(notifier));
  }

 private:
  std::unique_ptr<QApplication> app_;
  WindowRegistry registry_;
  std::map<Hwnd, Record> records_;
  std::map<Hwnd, QPointer<ClientWidget>> clients_;
  std::map<Hwnd, std::map<int, QPointer<QAction>>> menuActions_;
  MessageQueue queue_;
  Hwnd next_ = 1;
  Hwnd main_ = 0;
  const char* pendingIcon_ = nullptr;  // the main window's icon until its first frame
  Hwnd painting_ = 0;
  int modalDepth_ = 0;
  Modifiers modifiers_;  // of the last input message taken
  Cursor cursor_ = Cursor::Arrow;
  QTimer wakeTimer_;
  QElapsedTimer clock_;
  std::unique_ptr<QSocketNotifier> signalNotifier_;
  std::vector<std::unique_ptr<QSocketNotifier>> watches_;  // WatchReadable
  std::vector<QPointer<QMessageBox>> boxes_;                // message boxes open
  std::vector<QPointer<QDialog>> previews_;  // print previews open, innermost last
  bool sessionEnded_ = false;
  // The context of BeginPaint..EndPaint, on the client's picture (or on
  // scratch_ outside a paint).
  Dc& Begin(cairo_surface_t* surface, int width, int height) {
    EndPaint(0);
    cr_ = cairo_create(surface);
    dc_ = std::make_unique<CairoDc>(cr_, width, height);
    return *dc_;
  }
  Picture scratch_ = NewPicture(CAIRO_FORMAT_RGB24, QSize(1, 1), 1);
  cairo_t* cr_ = nullptr;
  std::unique_ptr<CairoDc> dc_;
};

void FrameWidget::closeEvent(QCloseEvent* event) {
  if (destroying) {
    event->accept();
    return;
  }
  event->ignore();
  if (backend_.Enabled(handle_)) backend_.CloseRequested(handle_);
}

QAccessibleInterface* ClientWidget::Day() {
  if (dayId_ == 0) dayId_ = QAccessible::registerAccessibleInterface(new DayAccessible(this));
  return QAccessible::accessibleInterface(dayId_);
}

void ClientWidget::NewDay() {
  ForgetDay();
  QAccessibleInterface* day = Day();
  if (hasFocus()) {
    QAccessibleEvent focus(day, QAccessible::Focus);
    QAccessible::updateAccessibility(&focus);
  }
}

QWindow* DayAccessible::window() const {
  return client_ ? client_->window()->windowHandle() : nullptr;
}
QAccessibleInterface* DayAccessible::parent() const {
  return client_ ? QAccessible::queryAccessibleInterface(client_.data()) : nullptr;
}
QString DayAccessible::text(QAccessible::Text t) const {
  if (!client_) return {};
  if (t == QAccessible::Name) return client_->accessibleName();
  if (t == QAccessible::Description) return client_->accessibleDescription();
  return {};
}
QRect DayAccessible::rect() const {
  return client_ ? QRect(client_->mapToGlobal(QPoint(0, 0)), client_->size()) : QRect();
}
QAccessible::State DayAccessible::state() const {
  QAccessible::State s;
  s.focusable = true;
  s.focused = client_ && client_->hasFocus();
  s.readOnly = true;
  return s;
}
const QString& DayAccessible::Text() const {
  static const QString none;
  return client_ ? client_->accessibleText : none;
}

QAccessibleInterface* ClientAccessible::child(int index) const {
  return index == 0 ? static_cast<ClientWidget*>(widget())->Day() : nullptr;
}
const QString& ClientAccessible::Text() const {
  return static_cast<ClientWidget*>(widget())->accessibleText;
}

void ClientWidget::paintEvent(QPaintEvent*) {
  backend_.Paint(handle_, *this);
  QPainter p(this);
  if (picture.image.isNull()) {  // no memory for it: the background alone
    p.fillRect(rect(), QColor(RedOf(background), GreenOf(background), BlueOf(background)));
  } else {
    p.drawImage(QPoint(0, 0), picture.image);
  }
  backend_.FirstFrameShown();
}

void ClientWidget::resizeEvent(QResizeEvent*) {
  invalid = erase = true;
  backend_.SendMessage(handle_, Msg::Size, 0, PackPoint(width(), height()));
}

// Our key codes for Qt's keys; 0 for keys the program has no use for.
Key KeyFor(int qtKey) {
  switch (qtKey) {
    case Qt::Key_Escape: return KeyEscape;
    case Qt::Key_PageUp: return KeyPageUp;
    case Qt::Key_PageDown: return KeyPageDown;
    case Qt::Key_End: return KeyEnd;
    case Qt::Key_Home: return KeyHome;
    case Qt::Key_Left: return KeyLeft;
    case Qt::Key_Right: return KeyRight;
    case Qt::Key_Insert: return KeyInsert;
    case Qt::Key_Delete: return KeyDelete;
    case Qt::Key_C: return KeyC;
    case Qt::Key_Shift: return KeyShift;
    case Qt::Key_Control: return KeyControl;
    default: return Key(0);
  }
}

void ClientWidget::keyPressEvent(QKeyEvent* event) {
  const Key key = KeyFor(event->key());
  if (key == Key(0)) {
    QWidget::keyPressEvent(event);
    return;
  }
  backend_.Queue(handle_, Msg::KeyDown, WParam(key), 0, true, event->modifiers());
}

void ClientWidget::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPoint at = event->position().toPoint();
  backend_.Queue(handle_, Msg::LButtonDown, 0, PackPoint(at.x(), at.y()),
                 true, event->modifiers());
}

void ClientWidget::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  backend_.Queue(handle_, Msg::MouseMove, 0, PackPoint(at.x(), at.y()),
                 true, event->modifiers());
}

// One notch of a wheel, in the eighths of a degree Qt's deltas count.
constexpr int kWheelNotch = 120;

// The vertical wheel, in whole notches, as the desktop's setting turns it
// (a "natural" direction included, as lists scroll); the horizontal one is
// not delivered.
void ClientWidget::wheelEvent(QWheelEvent* event) {
  const int delta = event->angleDelta().y();
  event->accept();
  if (delta == 0) return;
  if ((delta > 0) != (wheelRest_ > 0)) wheelRest_ = 0;  // turned back: start anew
  wheelRest_ += delta;
  const int notches = wheelRest_ / kWheelNotch;
  if (notches == 0) return;
  wheelRest_ -= notches * kWheelNotch;
  const QPoint at = event->position().toPoint();
  backend_.Queue(handle_, Msg::MouseWheel, WParam(LParam(notches)), PackPoint(at.x(), at.y()),
                 true, event->modifiers());
}

void TemplateDialog::reject() { backend_.DialogCommand(handle, 2); }

// Whether Qt's Wayland platform plugin is installed: a libqwayland-* in the
// platforms folder of QT_PLUGIN_PATH's folders or of Qt's own plugin folder.
// Needs no application object.
bool WaylandPluginInstalled() {
  QStringList folders = qEnvironmentVariable("QT_PLUGIN_PATH").split(QLatin1Char(':'), Qt::SkipEmptyParts);
  folders << QLibraryInfo::path(QLibraryInfo::PluginsPath);
  for (const QString& folder : folders)
    if (!QDir(folder + QLatin1String("/platforms"))
             .entryList({QStringLiteral("libqwayland*")}, QDir::Files)
             .isEmpty())
      return true;
  return false;
}

bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && value[0] != '\0';
}

// The platforms to try, in order, for a display session: Wayland where the
// session has a compositor and Qt has the plugin for it, X11, and the
// off-screen platform last, so that a display that cannot be reached is "no
// display" instead of the end of the process. Without the plugin in a
// Wayland session, standard error says what to install.
QByteArray SessionPlatforms(bool waylandWanted) {
  if (!waylandWanted) return "xcb;offscreen";
  if (WaylandPluginInstalled()) return "wayland;xcb;offscreen";
  TellError("zentrik",
            Set("DISPLAY") ? Tr(N_("Qt's Wayland platform plugin is not installed (the Debian "
                                   "package qt6-wayland); using X11 instead"))
                           : Tr(N_("Qt's Wayland platform plugin is not installed (the Debian "
                                   "package qt6-wayland); the window cannot open without it")));
  return "xcb;offscreen";
}

// Qt's messages while the application object starts, held until it is known
// whether the window can open: a display that cannot be reached (a stale
// DISPLAY over ssh) makes Qt explain at length which plugin it could not
// load, and then the program says in one line that it prints the report
// instead (main.cpp). Once a window system is found the held messages are
// given to the handler that was before, as if never held.
struct HeldMessage {
  QtMsgType type;
  QString message;
};
std::vector<HeldMessage>& StartUpMessages() {
  static auto& held = *new std::vector<HeldMessage>;
  return held;
}
QtMessageHandler handlerBeforeStartUp = nullptr;

void HoldStartUpMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  // A fatal message ends the process once handled: it is said at once.
  if (type == QtFatalMsg && handlerBeforeStartUp != nullptr) handlerBeforeStartUp(type, context, message);
  else StartUpMessages().push_back({type, message});
}

void HoldStartUpMessages() {
  StartUpMessages().clear();
  handlerBeforeStartUp = qInstallMessageHandler(HoldStartUpMessage);
}

// Ends the holding; the messages are dropped when the window cannot open,
// else passed on. Without a login session (a server, a test) Qt's note that
// it found no runtime directory says nothing to the user and is dropped too.
void EndHoldingStartUpMessages(bool windowOpens) {
  qInstallMessageHandler(handlerBeforeStartUp);
  std::vector<HeldMessage> held;
  held.swap(StartUpMessages());
  if (!windowOpens) return;
  for (const HeldMessage& m : held) {
    if (m.message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set"))) continue;
    if (handlerBeforeStartUp != nullptr) handlerBeforeStartUp(m.type, QMessageLogContext(), m.message);
    else std::fprintf(stderr, "%s\n", m.message.toLocal8Bit().constData());
  }
}

// The argument list of Qt's application object: the program's name alone
// (argv[0], or "zentrik"), so that none of the program's own arguments (a
// date after "--") is read as a Qt option. It lives as long as the process,
// as Qt keeps references to it.
int qtArgc = 1;
char fallbackName[] = "zentrik";
char* qtArgv[2] = {fallbackName, nullptr};

// Qt's own texts (the buttons of message boxes, the system print dialog) in
// the language the program's catalog speaks, from Qt's own translations:
// both follow gettext's choice (LANGUAGE, LC_ALL, LC_MESSAGES, LANG), so the
// C and English locales keep Qt's English whatever LANGUAGE asks. Without
// Qt's file for the language (Debian's qt6-translations-l10n) Qt stays
// English.
void InstallQtTranslations(QApplication& app) {
  const std::string language = CatalogLanguage();
  if (language.empty()) return;
  auto* translator = new QTranslator(&app);
  if (translator->load(QStringLiteral("qtbase_") + QString::fromStdString(language),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(translator);
  else
    delete translator;
}

}  // namespace

std::unique_ptr<WindowBackend> CreateQtWindowBackend(int& argc, char** argv) {
  const char* asked = std::getenv("QT_QPA_PLATFORM");
  bool chosen = asked != nullptr && asked[0] != '\0';
  // Without a display only a platform asked for by name can run (the
  // off-screen one, for tests).
  if ((!DisplayAvailable() && !chosen) || QCoreApplication::instance() != nullptr) return nullptr;
  // Wayland asked for by name with no plugin for it would end the process
  // inside Qt: the session's own choice is made instead.
  const QByteArray askedName = chosen ? QByteArray(asked).split(';').front() : QByteArray();
  const bool waylandAsked = askedName.startsWith("wayland") && !WaylandPluginInstalled();
  if (waylandAsked) chosen = false;
  const QByteArray previous = chosen ? QByteArray() : qgetenv("QT_QPA_PLATFORM");
  if (!chosen) qputenv("QT_QPA_PLATFORM", SessionPlatforms(waylandAsked || Set("WAYLAND_DISPLAY")));
  if (argc > 0 && argv != nullptr && argv[0] != nullptr) qtArgv[0] = argv[0];
  HoldStartUpMessages();
  auto app = std::make_unique<QApplication>(qtArgc, qtArgv);
  if (!chosen && previous.isEmpty()) qunsetenv("QT_QPA_PLATFORM");
  else if (!chosen) qputenv("QT_QPA_PLATFORM", previous);
  const bool noWindowSystem = !chosen && QGuiApplication::platformName() == QLatin1String("offscreen");
  EndHoldingStartUpMessages(!noWindowSystem);
  if (noWindowSystem) return nullptr;
  app->setApplicationName(QStringLiteral("zentrik"));
  app->setDesktopFileName(QStringLiteral("zentrik"));
  app->setQuitOnLastWindowClosed(false);
  QApplication::setFont(InterfaceFace(QApplication::font()));
  QApplication::setStyle(new InterfaceStyle);
  InstallQtTranslations(*app);
  InstallQtPrintDialog();  // File > Print's system dialog, while the window runs
  return std::make_unique<QtWindowBackend>(std::move(app));
}
