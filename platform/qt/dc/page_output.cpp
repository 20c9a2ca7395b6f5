// SPDX-License-Identifier: GPL-3.0-or-later
// Page output files over Qt: QPdfWriter for PDF (pdf_document.h), QImage and
// libpng for PNG (png_encoder.h), both writing through OutputFile
// (platform/files/output_file.h), so a target is either its old file or a whole
// new one. Implements OpenPageOutput; no printer output (that is the print
// job's).
#include "platform/dc/page_output.h"

#include <QGuiApplication>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <sys/resource.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/files/output_file.h"
#include "platform/files/page_set.h"
#include "platform/qt/dc/pdf_document.h"
#include "platform/qt/dc/png_encoder.h"
#include "platform/qt/dc/entry_points.h"
#include "platform/qt/dc/qt_dc.h"

namespace {


// The resolutions accepted: a letter page at the highest stays within the
// signed 16-bit device coordinates of the painters.
constexpr int kMinDpi = 10, kMaxDpi = 2400;

QPageSize PageSizeOf(const PageOutputOptions& options) {
  return QPageSize(options.a4 ? QPageSize::A4 : QPageSize::Letter);
}

// The page in device units at the chosen resolution and orientation.
QSize PagePixels(const PageOutputOptions& options) {
  QSize size = PageSizeOf(options).sizePixels(options.dpi);
  return options.landscape ? size.transposed() : size;
}

// The page context for a sheet of sheet device units that painter draws on
// at grain painter units per device unit (QtDc): the sheet's printable area,
// its top-left corner the device point (0, 0).
std::unique_ptr<QtDc> PrintableAreaDc(QPainter& painter, const PageOutputOptions& options,
                                      QSize sheet, int grain = 1) {
  const int margin = int(std::lround(options.marginInches * options.dpi));
  const PrintableArea area = PrintableAreaOf(sheet.width(), sheet.height(), margin);
  return std::make_unique<QtDc>(painter, area.width, area.height, GPoint{area.left, area.top},
                                grain);
}

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

// ---- PDF: one file, a page per BeginPage. ----

// Painter units per device unit on a PDF page: the writer works at twice the
// page's resolution, so that shapes are written in whole numbers (QtDc).
constexpr int kPdfGrain = 2;

class PdfOutput : public PageOutput {
 public:
  explicit PdfOutput(const PageOutputOptions& options) : options_(options) {}

  ~PdfOutput() override {
    dc_.reset();
    if (painter_.isActive()) painter_.end();
  }

  bool Open(std::string& error) {
    if (!file_.Open(options_.path, error)) return false;
    device_ = std::make_unique<OutputFileDevice>(file_);
    const QPageLayout layout(PageSizeOf(options_),
                             options_.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                             QMarginsF(0, 0, 0, 0));
    // The sheet in device units, as a writer at the page's resolution has it.
    sheet_ = layout.paintRectPixels(options_.dpi).size();
    writer_ = NewPdfWriter(device_.get(), QStringLiteral("Zentrik Calendar"),
                           options_.dpi * kPdfGrain, layout);
    return true;
  }

  Dc& BeginPage() override {
    dc_.reset();
    if (!painter_.isActive()) {
      if (!painter_.begin(writer_.get())) failed_ = true;
    } else if (!writer_->newPage()) {
      failed_ = true;
    }
    dc_ = PrintableAreaDc(painter_, options_, sheet_, kPdfGrain);
    ++pages_;
    return *dc_;
  }

  // A full disk shows at the page it happens on, so a long job stops early.
  bool EndPage() override {
    dc_.reset();
    return !failed_ && !file_.Failed();
  }

  bool Finish(std::string& error) override {
    dc_.reset();
    if (pages_ == 0) {
      error = "nothing was drawn for " + Quoted(options_.path);
      return false;
    }
    painter_.end();
    if (failed_ && !file_.Failed()) {
      error = "cannot write " + Quoted(options_.path) + ": the PDF could not be made";
      file_.Discard();
      return false;
    }
    return file_.Commit(error);
  }

  std::vector<std::string> OutputNames() const override { return {options_.path}; }

 private:
  PageOutputOptions options_;
  OutputFile file_;
  std::unique_ptr<OutputFileDevice> device_;
  std::unique_ptr<QPdfWriter> writer_;
  QSize sheet_;  // device units
  QPainter painter_;
  std::unique_ptr<QtDc> dc_;
  int pages_ = 0;
  bool failed_ = false;
};

// ---- PNG: an image per page, each encoded at EndPage into an unnamed file
// and linked into place by Finish. ----

// "dir/out.png" with page 2 of several: "dir/out-2.png".
std::string NumberedName(const std::string& path, int page) {
  return PageFileName(path, page, std::numeric_limits<int>::max());
}

// Every page holds an open file until Finish: lets the process hold as many
// as the system allows.
void AllowManyOpenFiles() {
  rlimit limit {};
  if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
    limit.rlim_cur = limit.rlim_max;
    (void)::setrlimit(RLIMIT_NOFILE, &limit);
  }
}

class PngOutput : public PageOutput {
 public:
  explicit PngOutput(const PageOutputOptions& options) : options_(options) {}

  ~PngOutput() override {
    dc_.reset();
    if (painter_.isActive()) painter_.end();
  }

  // Finds out at once whether the target can be written.
  bool Open(std::string& error) {
    OutputFile probe;
    if (!probe.Open(options_.path, error)) return false;
    AllowManyOpenFiles();
    return true;
  }

  Dc& BeginPage() override {
    dc_.reset();
    if (painter_.isActive()) painter_.end();
    const QSize size = PagePixels(options_);
    image_ = QImage(size, QImage::Format_RGB32);
    if (image_.isNull()) {
      // No memory for the page (ulimit -v, a small machine): said once, and
      // the painters draw on a pixel, where nothing fails, until the job
      // sees the page fail at EndPage.
      if (error_.empty())
        error_ = "cannot write " + Quoted(options_.path) + ": a page of " +
                 std::to_string(size.width()) + " x " + std::to_string(size.height()) +
                 " pixels is too large for the memory at hand; a lower resolution needs less";
      image_ = QImage(1, 1, QImage::Format_RGB32);
      tooLarge_ = true;
    }
    image_.fill(Qt::white);
    const int dotsPerMeter = int(std::lround(options_.dpi / 0.0254));
    image_.setDotsPerMeterX(dotsPerMeter);
    image_.setDotsPerMeterY(dotsPerMeter);
    painter_.begin(&image_);
    dc_ = PrintableAreaDc(painter_, options_, size);
    return *dc_;
  }

  bool EndPage() override {
    dc_.reset();
    if (painter_.isActive()) painter_.end();
    if (image_.isNull() || tooLarge_) return false;
    ++pages_;
    const bool written = WritePage();
    image_ = QImage();
    return written;
  }

  bool Finish(std::string& error) override {
    if (dc_) EndPage();
    if (error_.empty() && pages_ == 0) error_ = "nothing was drawn for " + Quoted(options_.path);
    // Several pages are numbered: the first, opened under the plain name,
    // takes its number now.
    const std::vector<std::string> names = OutputNames();
    if (error_.empty() && pages_ > 1) pages_files_[0].Retarget(names[0], error_);
    if (!error_.empty()) {
      pages_files_.clear();
      error = error_;
      return false;
    }
    // One unit: the only pages under the name once it returns.
    return CommitPageSet(options_.path, pages_files_, error);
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
    if (!error_.empty()) return false;
    const std::string name = pages_ == 1 ? options_.path : NumberedName(options_.path, pages_);
    OutputFile file;
    if (!file.Open(name, error_)) return false;
    // Encoded straight into the file, never held whole in memory. A failed
    // write is kept by the file and reported by Prepare from the system's
    // cause; the encoder goes on meanwhile (its bytes go nowhere), and a page
    // it refuses is never put in place.
    std::string why;
    const PngBytes write = [&file](const char* data, std::size_t size) { file.Write(data, size); };
    if (!EncodePng(image_, kPagePngEncoding, write, why)) {
      error_ = "cannot write " + Quoted(name) + ": " + why;
      return false;
    }
    // Flushed to the disk now: a full disk stops the job at this page, and
    // Finish only links the pages into place.
    if (!file.Prepare(error_)) return false;
    pages_files_.push_back(std::move(file));
    return true;
  }

  PageOutputOptions options_;
  QImage image_;
  QPainter painter_;
  std::unique_ptr<QtDc> dc_;
  std::vector<OutputFile> pages_files_;  // written pages, in order, not yet in place
  int pages_ = 0;                        // pages ended
  bool tooLarge_ = false;                // a page found no memory
  std::string error_;
};

}  // namespace

std::unique_ptr<PageOutput> QtOpenPageOutput(const PageOutputOptions& options, std::string& error) {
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
  if (options.format == PageOutputOptions::Format::Pdf) {
    auto output = std::make_unique<PdfOutput>(options);
    if (!output->Open(error)) return nullptr;
    return output;
  }
  auto output = std::make_unique<PngOutput>(options);
  if (!output->Open(error)) return nullptr;
  return output;
}
