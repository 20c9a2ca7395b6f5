/*
 * Turns page drawing into a PDF document or PNG images. OpenPageOutput checks the options, then
 * opens one of two outputs that share a protocol: BeginPage lends a drawing context for the
 * printable area, EndPage closes it, and Finish puts the result under its final name. The PDF
 * output keeps one painter running over all its pages, while the PNG output starts a fresh image
 * and painter for each. In both, the context goes before its painter is ended or moved on, and an
 * output destroyed without a successful Finish discards its unfinished files.
 */
#include "platform/page_output.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/qt/qt_dc.h"

namespace {

namespace fs = std::filesystem;

// The resolutions accepted: a letter page at the highest stays within the
// signed 16-bit device coordinates of the painters.
constexpr int kMinDpi = 10, kMaxDpi = 2400;

QPageSize PageSizeOf(const PageOutputOptions& options) {
  return QPageSize(options.a4 ? QPageSize::A4 : QPageSize::Letter);
}

// The page in device units at the chosen resolution and orientation.
QSize PagePixels(const PageOutputOptions& options) {
  // At 300 dpi a Letter sheet is 2550 x 3300 units, and landscape swaps them to 3300 x 2550.
  QSize size = PageSizeOf(options).sizePixels(options.dpi);
  return options.landscape ? size.transposed() : size;
}

// The sheet's printable area in device units.
PrintableArea AreaOf(const PageOutputOptions& options, QSize sheet) {
  // Rounded to the nearest whole unit, halves upwards: 0.25 inch at 150 dpi is 37.5, so the margin
  // is 38.
  const int margin = int(std::lround(options.marginInches * options.dpi));
  return PrintableAreaOf(sheet.width(), sheet.height(), margin);
}

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

// ---- PDF: one file, a page per BeginPage, written through a save file so
// that the final name appears only when the document is complete. ----

class PdfOutput : public PageOutput {
 public:
  explicit PdfOutput(const PageOutputOptions& options)
      : options_(options), file_(QString::fromStdString(options.path)) {}

  // The context holds strokes still to be drawn and gives the painter its state back, so it must
  // go while the painter is active. Ending the painter still writes to the file, so cancelling
  // comes last.
  ~PdfOutput() override {
    dc_.reset();
    if (painter_.isActive()) painter_.end();
    if (!finished_) file_.cancelWriting();
  }

  bool Open(std::string& error) {
    if (!file_.open(QIODevice::WriteOnly)) {
      error = "cannot write " + Quoted(options_.path) + ": " + file_.errorString().toStdString();
      return false;
    }
    writer_ = std::make_unique<QPdfWriter>(&file_);
    writer_->setCreator(QStringLiteral("Zentrik"));
    writer_->setTitle(QStringLiteral("Zentrik Calendar"));
    // Page sizes are read back from the writer in units of this resolution, so it must be set
    // before the first page begins.
    writer_->setResolution(options_.dpi);
    // The layout has no margins, which makes the writer's width and height the whole sheet;
    // BeginPage takes the margin off through AreaOf. Margins here as well would count twice.
    writer_->setPageLayout(QPageLayout(PageSizeOf(options_),
                                       options_.landscape ? QPageLayout::Landscape
                                                          : QPageLayout::Portrait,
                                       QMarginsF(0, 0, 0, 0)));
    return true;
  }

  // The returned context lasts until the next BeginPage, EndPage or Finish. A failure to start a
  // page is only remembered in failed_, since a reference must be returned; EndPage and Finish
  // report it.
  Dc& BeginPage() override {
    dc_.reset();
    // Beginning the painter opens the first page by itself, so newPage is called from the second
    // page on.
    if (!painter_.isActive()) {
      if (!painter_.begin(writer_.get())) failed_ = true;
    } else if (!writer_->newPage()) {
      failed_ = true;
    }
    const PrintableArea area = AreaOf(options_, QSize(writer_->width(), writer_->height()));
    dc_ = std::make_unique<QtDc>(painter_, area.width, area.height, GPoint{area.left, area.top});
    ++pages_;
    return *dc_;
  }

  // The painter stays active between pages, as ending it would end the document. Once a page has
  // failed, this returns false for the later ones too.
  bool EndPage() override {
    dc_.reset();
    return !failed_;
  }

  bool Finish(std::string& error) override {
    dc_.reset();
    if (pages_ == 0) {
      error = "nothing was drawn for " + Quoted(options_.path);
      return false;
    }
    // Ending the painter makes the writer put out the rest of the document, so it must come before
    // the flush and the commit.
    painter_.end();
    // The save file keeps a buffer whose write errors its commit would not
    // see: flush it first.
    if (failed_ || !file_.flush() || file_.error() != QFileDevice::NoError || !file_.commit()) {
      error = "cannot write " + Quoted(options_.path) + ": " + file_.errorString().toStdString();
      return false;
    }
    finished_ = true;
    return true;
  }

  std::vector<std::string> OutputNames() const override { return {options_.path}; }

 private:
  PageOutputOptions options_;
  // Members are destroyed from the last to the first, so the declaration order matters: the
  // context goes before its painter, the painter before the writer, and the writer before the file
  // it writes to.
  QSaveFile file_;
  std::unique_ptr<QPdfWriter> writer_;
  QPainter painter_;
  std::unique_ptr<QtDc> dc_;
  int pages_ = 0;
  bool failed_ = false;
  bool finished_ = false;
};

// ---- PNG: an image per page, each written at EndPage to a hidden file
// beside the final name and renamed into place by Finish. ----

// "dir/out.png" with page 2 of several: "dir/out-2.png".
std::string NumberedName(const std::string& path, int page) {
  // Only the last extension is split off: page 2 of "a.b.png" is "a.b-2.png", and "out" without an
  // extension gives "out-2".
  const fs::path p(path);
  const std::string numbered = p.stem().string() + "-" + std::to_string(page) + p.extension().string();
  return (p.parent_path() / numbered).string();
}

// Creates a new, empty file beside path with the usual permissions; -1 and
// errno on failure.
int CreateBeside(const std::string& path, std::string& created) {
  // The process id keeps concurrent processes apart and the counter keeps the files of this one
  // apart, as in ".out.png.part-1234-1". The file lies in the final name's own directory, so that
  // a rename can put it in place.
  static int counter = 0;
  const fs::path p(path);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name(1, '.');
    name += p.filename().string();
    name += ".part-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
    created = (p.parent_path() / name).string();
    // O_EXCL makes an existing file an error instead of reusing it. Only that error leads to
    // another try with the next number; any other is returned at once with errno intact.
    const int fd = ::open(created.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

class PngOutput : public PageOutput {
 public:
  explicit PngOutput(const PageOutputOptions& options) : options_(options) {}

  ~PngOutput() override {
    dc_.reset();
    if (painter_.isActive()) painter_.end();
    if (!finished_) RemoveParts();
  }

  // Finds out at once whether files can be made beside the final name.
  bool Open(std::string& error) {
    std::string probe;
    const int fd = CreateBeside(options_.path, probe);
    if (fd < 0) {
      error = "cannot write " + Quoted(options_.path) + ": " + std::strerror(errno);
      return false;
    }
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
  }

  Dc& BeginPage() override {
    dc_.reset();
    // The painter must let go of the old image before image_ is replaced.
    if (painter_.isActive()) painter_.end();
    const QSize size = PagePixels(options_);
    image_ = QImage(size, QImage::Format_RGB32);
    image_.fill(Qt::white);
    // QImage counts its resolution in dots per metre: 300 dpi / 0.0254 is 11811.02, stored as
    // 11811.
    const int dotsPerMeter = int(std::lround(options_.dpi / 0.0254));
    image_.setDotsPerMeterX(dotsPerMeter);
    image_.setDotsPerMeterY(dotsPerMeter);
    painter_.begin(&image_);
    const PrintableArea area = AreaOf(options_, size);
    dc_ = std::make_unique<QtDc>(painter_, area.width, area.height, GPoint{area.left, area.top});
    return *dc_;
  }

  bool EndPage() override {
    dc_.reset();
    if (painter_.isActive()) painter_.end();
    // The image is null when no page is open, for example on a second EndPage in a row; such a
    // call counts no page.
    if (image_.isNull()) return false;
    ++pages_;
    const bool written = WritePage();
    image_ = QImage();
    return written;
  }

  bool Finish(std::string& error) override {
    // A page left open is ended here. The result can be ignored because WritePage keeps its
    // failure in error_, checked next.
    if (dc_) EndPage();
    if (error_.empty() && pages_ == 0) error_ = "nothing was drawn for " + Quoted(options_.path);
    if (!error_.empty()) {
      RemoveParts();
      error = error_;
      return false;
    }
    // With error_ empty, every counted page has its part, so parts_ and names match index by
    // index. The names are settled only now: page 1 is "out.png" if it stays alone, but
    // "out-1.png" once there is a second.
    const std::vector<std::string> names = OutputNames();
    for (std::size_t i = 0; i < parts_.size(); ++i) {
      if (std::rename(parts_[i].c_str(), names[i].c_str()) != 0) {
        error = "cannot write " + Quoted(names[i]) + ": " + std::strerror(errno);
        // The first i parts already carry their final names; only the rest are left to remove.
        parts_.erase(parts_.begin(), parts_.begin() + std::ptrdiff_t(i));
        RemoveParts();
        return false;
      }
    }
    parts_.clear();
    finished_ = true;
    return true;
  }

  // One page keeps the name as given; several are numbered from 1.
  std::vector<std::string> OutputNames() const override {
    if (pages_ <= 1) return {options_.path};
    std::vector<std::string> names;
    for (int i = 1; i <= pages_; ++i) names.push_back(NumberedName(options_.path, i));
    return names;
  }

 private:
  bool WritePage() {
    // After one failed page the output cannot succeed, so later pages are not written and the
    // first error is the one reported.
    if (!error_.empty()) return false;
    std::string part;
    const int fd = CreateBeside(options_.path, part);
    if (fd < 0) {
      error_ = "cannot write " + Quoted(options_.path) + ": " + std::strerror(errno);
      return false;
    }
    // Listed before anything is written, so that RemoveParts also finds a part whose writing
    // fails.
    parts_.push_back(part);
    QFile file;
    // With AutoCloseHandle the QFile owns fd once it has opened, and close() below closes it; if
    // opening fails, fd is still this method's to close.
    if (!file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
      ::close(fd);
      error_ = "cannot write " + Quoted(options_.path) + ": " + file.errorString().toStdString();
      return false;
    }
    QImageWriter writer(&file, "png");
    std::string why;
    // The file's own error, such as a full disk, is preferred to the image writer's more general
    // one. The fsync comes before the close, while fd is still valid, and has the pixels on disk
    // before Finish gives them their final name.
    if (!writer.write(image_)) {
      why = file.error() != QFileDevice::NoError ? file.errorString().toStdString()
                                                 : writer.errorString().toStdString();
    } else if (!file.flush() || ::fsync(fd) != 0) {
      why = file.error() != QFileDevice::NoError ? file.errorString().toStdString()
                                                 : std::strerror(errno);
    }
    file.close();
    if (!why.empty()) {
      error_ = "cannot write " + Quoted(options_.path) + ": " + why;
      return false;
    }
    return true;
  }

  void RemoveParts() {
    for (const std::string& part : parts_) ::unlink(part.c_str());
    parts_.clear();
  }

  PageOutputOptions options_;
  // Declared before painter_, so the image outlives the painter drawing on it.
  QImage image_;
  QPainter painter_;
  std::unique_ptr<QtDc> dc_;
  std::vector<std::string> parts_;  // written pages, in order, under their hidden names
  int pages_ = 0;                   // pages ended
  std::string error_;
  bool finished_ = false;
};

}  // namespace

std::unique_ptr<PageOutput> OpenPageOutput(const PageOutputOptions& options, std::string& error) {
  if (QGuiApplication::instance() == nullptr) {
    error = "the graphics were not started (InitOffscreenGraphics)";
    return nullptr;
  }
  if (options.path.empty()) {
    error = "no output file was named";
    return nullptr;
  }
  if (options.dpi < kMinDpi || options.dpi > kMaxDpi) {
    error = "the resolution must be from " + std::to_string(kMinDpi) + " to " +
            std::to_string(kMaxDpi) + " dots per inch, not " + std::to_string(options.dpi);
    return nullptr;
  }
  // NaN fails both comparisons.
  if (!(options.marginInches >= 0 && options.marginInches <= PageOutputOptions::MaxMarginInches)) {
    error = "the margin must be from 0 to " +
            std::to_string(int(PageOutputOptions::MaxMarginInches)) + " inches";
    return nullptr;
  }
  std::error_code ec;
  // Caught here because the PNG output's probe would succeed beside a directory of that name, and
  // the failure would show only at Finish's rename. With ec given, a path that cannot be examined
  // counts as no directory instead of throwing.
  if (fs::is_directory(options.path, ec)) {
    error = "cannot write " + Quoted(options.path) + ": it is a directory";
    return nullptr;
  }
  if (options.format == PageOutputOptions::Format::Pdf) {
    auto output = std::make_unique<PdfOutput>(options);
    if (!output->Open(error)) return nullptr;
    return output;
  }
  auto output = std::make_unique<PngOutput>(options);
  if (!output->Open(error)) return nullptr;
  return output;
}
