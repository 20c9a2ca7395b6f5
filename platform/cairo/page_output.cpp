// SPDX-License-Identifier: GPL-3.0-or-later
// Page output files over cairo: the print job's PDF document for PDF (all
// pages in one file, fonts embedded as subsets), an SVG surface per page for SVG, and an
// image surface per page encoded by libpng for PNG (png_encoder.h), all
// writing through OutputFile (platform/files/output_file.h), so a target is
// either its old file or a whole new one. Implements OpenPageOutput; no
// printer output (that is the print job's).
#include "platform/dc/page_output.h"

#include <cairo-svg.h>
#include <cairo.h>
#include <sys/resource.h>

#include <cmath>
#include <limits>

#include "platform/cairo/cairo_dc.h"
#include "platform/cairo/pdf_document.h"
#include "platform/cairo/png_encoder.h"
#include "platform/files/output_file.h"
#include "platform/files/page_set.h"
#include "platform/i18n/messages.h"

namespace {

// The resolutions accepted: a letter page at the highest stays within the
// signed 16-bit device coordinates of the painters.
constexpr int kMinDpi = 10, kMaxDpi = 2400;

// The sheet in points (1/72 inch), the unit of PDF and SVG pages.
struct Sheet { double width, height; };
Sheet SheetPoints(const PageOutputOptions& options) {
  const SheetInches inches = PageSheetInches(options);
  return {inches.width * 72, inches.height * 72};
}

GSize SheetPixels(const PageOutputOptions& options) { return PageSheetSize(options); }
PrintableArea AreaOf(const PageOutputOptions& options) { return PagePrintableArea(options); }

// The page context for the sheet: its printable area, its top-left corner
// the device point (0, 0).
std::unique_ptr<CairoDc> PrintableAreaDc(cairo_t* cr, const PageOutputOptions& options) {
  const PrintableArea area = AreaOf(options);
  return std::make_unique<CairoDc>(cr, area.width, area.height, GPoint{area.left, area.top},
                                   options.dpi);
}

constexpr const char* kCannotWrite = N_("cannot write \"%1$s\": %2$s");

std::string NothingDrawn(const std::string& path) {
  return Fill(Tr(N_("nothing was drawn for \"%1$s\"")), {path});
}

// A cairo stream into an OutputFile: a failed write fails the surface, and
// the file keeps the system's cause.
cairo_status_t WriteToFile(void* closure, const unsigned char* data, unsigned int length) {
  return static_cast<OutputFile*>(closure)->Write(data, length) ? CAIRO_STATUS_SUCCESS
                                                                 : CAIRO_STATUS_WRITE_ERROR;
}

// An SVG surface's user space in device units at dpi.
cairo_t* DeviceUnitContext(cairo_surface_t* surface, int dpi) {
  cairo_t* cr = cairo_create(surface);
  cairo_scale(cr, 72.0 / dpi, 72.0 / dpi);
  return cr;
}

// ---- PDF: one file, a page per BeginPage, the print job's document
// (pdf_document.h) written into the file. ----

class PdfOutput : public PageOutput {
 public:
  explicit PdfOutput(const PageOutputOptions& options) : options_(options) {}

  bool Open(std::string& error) {
    if (!file_.Open(options_.path, error)) return false;
    const Sheet sheet = SheetPoints(options_);
    OutputFile& file = file_;
    document_ = std::make_unique<CairoPdfDocument>(
        [&file](const unsigned char* data, unsigned size) { return file.Write(data, size); },
        sheet.width, sheet.height, options_.dpi, "Zentrik Calendar");
    return true;
  }

  Dc& BeginPage() override {
    ++pages_;
    open_ = true;
    return document_->Page(AreaOf(options_));
  }

  // The document's sticky status, read once a page: a full disk shows at
  // the page it happens on, so a long job stops early.
  bool EndPage() override {
    const bool ended = open_ ? document_->EndPage() : document_->Error().empty();
    open_ = false;
    return ended && !file_.Failed();
  }

  bool Finish(std::string& error) override {
    if (open_) EndPage();
    if (pages_ == 0) {
      error = NothingDrawn(options_.path);
      document_.reset();
      file_.Discard();
      return false;
    }
    const bool written = document_->Finish();
    const std::string why = document_->Error();
    document_.reset();
    if (!written && !file_.Failed()) {
      error = Fill(Tr(kCannotWrite), {options_.path, why});
      file_.Discard();
      return false;
    }
    return file_.Commit(error);
  }

  std::vector<std::string> OutputNames() const override { return {options_.path}; }

 private:
  PageOutputOptions options_;
  OutputFile file_;
  std::unique_ptr<CairoPdfDocument> document_;  // writes into file_
  int pages_ = 0;
  bool open_ = false;  // a page begun and not ended
};

// ---- PNG and SVG: a file per page, each written into an unnamed file and
// linked into place by Finish, the set as one unit. ----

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

class PageFilesOutput : public PageOutput {
 public:
  explicit PageFilesOutput(const PageOutputOptions& options) : options_(options) {}

  ~PageFilesOutput() override { Close(); }

  // Finds out at once whether the target can be written.
  bool Open(std::string& error) {
    OutputFile probe;
    if (!probe.Open(options_.path, error)) return false;
    AllowManyOpenFiles();
    return true;
  }

  Dc& BeginPage() override {
    Close();
    ++begun_;
    name_ = begun_ == 1 ? options_.path : NumberedName(options_.path, begun_);
    if (options_.format == PageOutputOptions::Format::Svg) {
      if (error_.empty() && !file_.Open(name_, error_)) file_ = OutputFile();
      const Sheet sheet = SheetPoints(options_);
      surface_ = cairo_svg_surface_create_for_stream(WriteToFile, &file_, sheet.width, sheet.height);
      cairo_svg_surface_set_document_unit(surface_, CAIRO_SVG_UNIT_PT);
      cr_ = DeviceUnitContext(surface_, options_.dpi);
    } else {
      const GSize size = SheetPixels(options_);
      surface_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, size.cx, size.cy);
      if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
        // No memory for the page (ulimit -v, a small machine): said once,
        // and the painters draw on a pixel until the job sees the page fail
        // at EndPage.
        if (error_.empty())
          error_ = Fill(Tr(N_("cannot write \"%1$s\": a page of %2$s x %3$s pixels is too large "
                              "for the memory at hand; a lower resolution needs less")),
                        {name_, std::to_string(size.cx), std::to_string(size.cy)});
        cairo_surface_destroy(surface_);
        surface_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
      }
      cr_ = cairo_create(surface_);
      PaintBackground(cr_, Rgb(255, 255, 255));
    }
    dc_ = PrintableAreaDc(cr_, options_);
    return *dc_;
  }

  bool EndPage() override {
    if (!dc_) return false;
    const cairo_status_t status = dc_->Status();
    dc_.reset();
    if (error_.empty() && status != CAIRO_STATUS_SUCCESS && !file_.Failed())
      error_ = Fill(Tr(kCannotWrite), {name_, CairoStatusText(status)});
    const bool written = error_.empty() && WritePage();
    Close();
    if (written) ++pages_;
    return written;
  }

  bool Finish(std::string& error) override {
    if (dc_) EndPage();
    if (error_.empty() && pages_ == 0) error_ = NothingDrawn(options_.path);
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
  // The ended page into its file, flushed to the disk now: a full disk stops
  // the job at this page, and Finish only links the pages into place.
  bool WritePage() {
    if (options_.format == PageOutputOptions::Format::Svg) {
      cairo_surface_finish(surface_);
      const cairo_status_t status = cairo_surface_status(surface_);
      if (status != CAIRO_STATUS_SUCCESS && !file_.Failed()) {
        error_ = Fill(Tr(kCannotWrite), {name_, CairoStatusText(status)});
        return false;
      }
    } else {
      if (!file_.Open(name_, error_)) return false;
      // Encoded straight into the file, never held whole in memory. A failed
      // write is kept by the file and reported by Prepare from the system's
      // cause; the encoder goes on meanwhile (its bytes go nowhere), and a
      // page it refuses is never put in place.
      std::string why;
      OutputFile& file = file_;
      const PngBytes write = [&file](const char* data, std::size_t size) { file.Write(data, size); };
      cairo_surface_flush(surface_);
      if (!EncodePng(surface_, options_.dpi, kPagePngEncoding, write, why)) {
        error_ = Fill(Tr(kCannotWrite), {name_, why});
        return false;
      }
    }
    if (!file_.Prepare(error_)) return false;
    pages_files_.push_back(std::move(file_));
    file_ = OutputFile();
    return true;
  }

  void Close() {
    dc_.reset();
    if (cr_ != nullptr) cairo_destroy(cr_);
    if (surface_ != nullptr) cairo_surface_destroy(surface_);
    cr_ = nullptr;
    surface_ = nullptr;
  }

  PageOutputOptions options_;
  OutputFile file_;  // the page being written (SVG from BeginPage, PNG at EndPage)
  std::string name_;
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
  std::unique_ptr<CairoDc> dc_;
  std::vector<OutputFile> pages_files_;  // written pages, in order, not yet in place
  int begun_ = 0;                        // pages begun
  int pages_ = 0;                        // pages written
  std::string error_;
};

}  // namespace

std::unique_ptr<PageOutput> OpenPageOutput(const PageOutputOptions& options, std::string& error) {
  if (options.path.empty()) {
    error = Tr(N_("no output file was named"));
    return nullptr;
  }
  if (options.dpi < kMinDpi || options.dpi > kMaxDpi) {
    error = Fill(Tr(N_("the resolution must be from %1$s to %2$s dots per inch, not %3$s")),
                 {std::to_string(kMinDpi), std::to_string(kMaxDpi), std::to_string(options.dpi)});
    return nullptr;
  }
  // NaN fails both comparisons.
  if (!(options.marginInches >= 0 && options.marginInches <= PageOutputOptions::MaxMarginInches)) {
    error = Fill(Tr(N_("the margin must be from 0 to %1$s inches")),
                 {std::to_string(int(PageOutputOptions::MaxMarginInches))});
    return nullptr;
  }
  if (options.format == PageOutputOptions::Format::Pdf) {
    auto output = std::make_unique<PdfOutput>(options);
    if (!output->Open(error)) return nullptr;
    return output;
  }
  auto output = std::make_unique<PageFilesOutput>(options);
  if (!output->Open(error)) return nullptr;
  return output;
}
