// The printer service over CUPS and Qt's printing support.
//
// Implements: the default destination as a profile entry (libcups, so
// CUPS_SERVER, lpoptions and LPDEST/PRINTER count as for every CUPS
// client); opening a destination with its page size and printable area (Qt's
// printer information, at a resolution that keeps a page within signed
// 16-bit units); the job escapes: STARTDOC creates the job at the server,
// pages are drawn into a PDF spooled to a temporary file, ENDDOC sends it as
// the job's one document, and a job abandoned before that is cancelled at
// the server; the job's state is checked at every page, so a job cancelled
// from outside or a printer removed stops the job; the system print dialog
// (QPrintDialog, which offers a PDF file too) when a QApplication runs on a
// display, its file choice written through an OutputFile (the old file or
// a whole new one; a target that is no regular file refused).
// Does not implement: copies, collation, duplex or colour options of the
// printer (the program prints its own copies), the abort procedure while
// the document is sent (it is sent whole or not at all), printing to a file
// without the dialog.
#include <cups/cups.h>

#include <QApplication>
#include <QDir>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryFile>
#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/dc/app.h"
#include "platform/files/output_file.h"
#include "platform/print/printer.h"
#include "platform/qt/dc/pdf_document.h"
#include "platform/qt/dc/qt_dc.h"
#include "platform/dc/recording.h"

namespace {

// Where a context's pages go.
struct Sink {
  std::string destination;  // CUPS destination ("name" or "name/instance")
  std::string file;         // non-empty: a PDF file chosen in the dialog
};

// The largest resolution not above dpi at which a page of the layout stays
// within signed 16-bit device units.
int FittingDpi(const QPageLayout& layout, int dpi) {
  const QSizeF points = layout.fullRectPoints().size();
  const double longest = std::max(points.width(), points.height());
  if (longest <= 0) return dpi;
  const int limit = int(std::floor(32767.0 * 72.0 / longest));
  return std::max(1, std::min(dpi, limit));
}

// Whether the CUPS server answers at all.
bool ServerReachable() {
  http_t* http =
      httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 5000, nullptr);
  if (http == nullptr) return false;
  httpClose(http);
  return true;
}

std::string CupsError(const char* what) {
  const char* text = cupsLastErrorString();
  std::string message = what;
  if (cupsLastError() == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE || text == nullptr || !*text)
    message += ": the print server cannot be reached";
  else
    message += std::string(": ") + text;
  return message;
}

// Splits "name/instance" as libcups wants it.
void SplitDestination(const std::string& full, std::string& name, std::string& instance) {
  const auto slash = full.find('/');
  name = full.substr(0, slash);
  instance = slash == std::string::npos ? std::string() : full.substr(slash + 1);
}

// The job's state at the server; 0 when it cannot be asked.
int JobState(const std::string& destination, int jobId) {
  std::string name, instance;
  SplitDestination(destination, name, instance);
  ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
  char uri[1024];
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/jobs/%d",
                   jobId);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
               cupsUser());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
               "job-state");
  ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
  int state = 0;
  if (response != nullptr) {
    if (ipp_attribute_t* attr = ippFindAttribute(response, "job-state", IPP_TAG_ENUM))
      state = ippGetInteger(attr, 0);
    ippDelete(response);
  }
  return state;
}

class CupsPrinterDc : public PrinterDc {
 public:
  CupsPrinterDc(Sink sink, const QPageLayout& layout, int dpi)
      : sink_(std::move(sink)), layout_(layout), dpi_(dpi) {
    const QRect paint = layout_.paintRectPixels(dpi_);
    width_ = paint.width();
    height_ = paint.height();
  }

  ~CupsPrinterDc() override {
    if (state_ == State::Started || state_ == State::Failed) Abandon();
  }

  int SetAbortProc(AbortProc procedure) override {
    abort_ = procedure;
    return 1;
  }

  int StartDoc(const std::string& name) override {
    if (state_ != State::Idle) return Fail(SpError, "the document was started already");
    title_ = name;
    QIODevice* device = nullptr;
    if (sink_.file.empty()) {
      std::string printer, instance;
      SplitDestination(sink_.destination, printer, instance);
      cups_option_t* options = nullptr;
      int count =
          cupsAddOption("media", layout_.pageSize().key().toUtf8().constData(), 0, &options);
      jobId_ = cupsCreateJob(CUPS_HTTP_DEFAULT, printer.c_str(), name.c_str(), count, options);
      cupsFreeOptions(count, options);
      if (jobId_ == 0)
        return Fail(SpError, CupsError(("cannot start a job on " + sink_.destination).c_str()));
      spool_ = std::make_unique<QTemporaryFile>(QDir::tempPath() +
                                                QStringLiteral("/zentrik-job-XXXXXX.pdf"));
      if (!spool_->open())
        return Fail(SpOutOfDisk, "cannot spool the job: " + spool_->errorString().toStdString());
      device = spool_.get();
    } else {
      // The chosen file is checked now, written as the pages are drawn, and
      // replaced whole at the end.
      std::string why;
      file_ = std::make_unique<OutputFile>();
      if (!file_->Open(sink_.file, why)) return Fail(SpError, why);
      fileDevice_ = std::make_unique<OutputFileDevice>(*file_);
      device = fileDevice_.get();
    }
    writer_ = NewPdfWriter(device, QString::fromStdString(name), dpi_, layout_);
    if (!painter_.begin(writer_.get())) return Fail(SpError, "cannot start the document");
    state_ = State::Started;
    return 1;
  }

  Dc& Page() override {
    if (state_ != State::Started) {
      if (!measure_) measure_ = std::make_unique<RecordingDc>(width_, height_);
      return *measure_;
    }
    if (!dc_) {
      if (pages_ > 0 && !writer_->newPage()) ioFailed_ = true;
      dc_ = std::make_unique<QtDc>(painter_, width_, height_);
      ++pages_;
    }
    return *dc_;
  }

  int NewFrame() override {
    if (state_ != State::Started) return state_ == State::Failed ? lastResult_ : SpError;
    Page();  // a frame with nothing drawn is a blank page, as on paper
    dc_.reset();
    if (ioFailed_) return Fail(SpOutOfDisk, "cannot spool the job");
    if (abort_ != nullptr && abort_(this, 0) == 0) return Fail(SpAppAbort, "the job was stopped");
    if (jobId_ != 0) {
      const int state = JobState(sink_.destination, jobId_);
      if (state == 0) return Fail(SpError, CupsError("the job's printer cannot be reached"));
      if (state >= IPP_JSTATE_CANCELED)
        return Fail(SpUserAbort, "the job was cancelled at " + sink_.destination);
    }
    return 1;
  }

  int EndDoc() override {
    if (state_ != State::Started) return state_ == State::Failed ? lastResult_ : SpError;
    dc_.reset();
    if (pages_ == 0) return Fail(SpError, "nothing was drawn");
    painter_.end();
    if (ioFailed_) return Fail(SpOutOfDisk, "cannot spool the job");
    if (file_) {
      std::string why;
      if (!file_->Commit(why)) return Fail(SpError, why);
      state_ = State::Ended;
      return 1;
    }
    if (!SendDocument())
      return Fail(SpError, CupsError(("cannot send the job to " + sink_.destination).c_str()));
    state_ = State::Ended;
    return 1;
  }

  std::string Destination() const override {
    return sink_.file.empty() ? sink_.destination : sink_.file;
  }
  std::string Error() const override { return error_; }

 private:
  enum class State { Idle, Started, Failed, Ended };

  int Fail(int result, std::string why) {
    error_ = std::move(why);
    lastResult_ = result;
    if (state_ == State::Started || state_ == State::Idle) state_ = State::Failed;
    return result;
  }

  // The spooled PDF as the job's one document.
  bool SendDocument() {
    std::string printer, instance;
    SplitDestination(sink_.destination, printer, instance);
    if (!spool_->seek(0)) return false;
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, printer.c_str(), jobId_, title_.c_str(),
                          CUPS_FORMAT_PDF, 1) != HTTP_STATUS_CONTINUE)
      return false;
    char buffer[65536];
    for (;;) {
      const qint64 got = spool_->read(buffer, sizeof buffer);
      if (got < 0) {
        cupsFinishDocument(CUPS_HTTP_DEFAULT, printer.c_str());
        return false;
      }
      if (got == 0) break;
      if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, buffer, size_t(got)) != HTTP_STATUS_CONTINUE) {
        cupsFinishDocument(CUPS_HTTP_DEFAULT, printer.c_str());
        return false;
      }
    }
    return cupsFinishDocument(CUPS_HTTP_DEFAULT, printer.c_str()) <= IPP_STATUS_OK_EVENTS_COMPLETE;
  }

  // Drops what was drawn; a job created at the server is cancelled there.
  void Abandon() {
    dc_.reset();
    if (painter_.isActive()) painter_.end();
    writer_.reset();
    fileDevice_.reset();
    file_.reset();  // an uncommitted file is discarded
    spool_.reset();
    if (jobId_ != 0) {
      std::string printer, instance;
      SplitDestination(sink_.destination, printer, instance);
      cupsCancelJob2(CUPS_HTTP_DEFAULT, printer.c_str(), jobId_, 0);
      jobId_ = 0;
    }
    state_ = State::Ended;
  }

  Sink sink_;
  QPageLayout layout_;
  int dpi_;
  int width_ = 0, height_ = 0;
  AbortProc abort_ = nullptr;
  State state_ = State::Idle;
  int lastResult_ = SpError;
  std::string title_;
  std::string error_;
  int jobId_ = 0;
  std::unique_ptr<QTemporaryFile> spool_;      // a job's document
  std::unique_ptr<OutputFile> file_;           // or the file chosen in the dialog
  std::unique_ptr<OutputFileDevice> fileDevice_;
  std::unique_ptr<QPdfWriter> writer_;
  QPainter painter_;
  std::unique_ptr<QtDc> dc_;
  std::unique_ptr<RecordingDc> measure_;
  int pages_ = 0;
  bool ioFailed_ = false;
};

class CupsPrinterService : public PrinterService {
 public:
  explicit CupsPrinterService(const CupsPrinterOptions& options) : options_(options) {}

  std::string DefaultPrinterEntry() override {
    error_.clear();
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
    if (dest == nullptr) {
      error_ = ServerReachable() ? "no default printer is set"
                                 : "no default printer: the print server cannot be reached";
      return {};
    }
    std::string entry = dest->name;
    if (dest->instance != nullptr) entry += std::string("/") + dest->instance;
    const char* uri = cupsGetOption("device-uri", dest->num_options, dest->options);
    if (uri == nullptr)
      uri = cupsGetOption("printer-uri-supported", dest->num_options, dest->options);
    entry += ",CUPS,";
    if (uri != nullptr) entry += uri;
    cupsFreeDests(1, dest);
    return entry;
  }

  std::unique_ptr<PrinterDc> CreatePrinterDC(const char* driver, const char* device,
                                             const char* port) override {
    (void)port;
    error_.clear();
    if (device == nullptr || *device == '\0') {
      error_ = "no printer was named";
      return nullptr;
    }
    if (driver == nullptr || *driver == '\0') {
      error_ = std::string("no driver for the printer ") + device;
      return nullptr;
    }
    std::string name, instance;
    SplitDestination(device, name, instance);
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.c_str(),
                                         instance.empty() ? nullptr : instance.c_str());
    if (dest == nullptr) {
      error_ = ServerReachable() ? "there is no printer named " + std::string(device)
                                 : "cannot open the printer " + std::string(device) +
                                       ": the print server cannot be reached";
      return nullptr;
    }
    cupsFreeDests(1, dest);
    return Open(Sink{device, {}}, LayoutOf(QString::fromStdString(name)));
  }

  std::unique_ptr<PrinterDc> PrintDialog(PrintDialogState& state) override {
    error_.clear();
    if (!options_.dialog || !DisplayAvailable() ||
        qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
      error_ = "no print dialog can be shown here";
      return nullptr;
    }
    QPrinter printer(QPrinter::HighResolution);
    if (!state.lastDestination.empty())
      printer.setPrinterName(QString::fromStdString(state.lastDestination));
    printer.setCopyCount(std::max(1, state.copies));
    QPrintDialog dialog(&printer);
    dialog.setWindowTitle(QStringLiteral("Print"));
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    if (dialog.exec() != QDialog::Accepted) {
      error_ = "the print dialog was cancelled";
      return nullptr;
    }
    QPageLayout layout = printer.pageLayout();
    layout.setMargins(layout.minimumMargins());
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
      state.lastDestination.clear();
      return Open(Sink{{}, printer.outputFileName().toStdString()}, layout);
    }
    const std::string name = printer.printerName().toStdString();
    if (name.empty()) {
      error_ = "no printer was chosen";
      return nullptr;
    }
    state.lastDestination = name;
    return Open(Sink{name, {}}, layout);
  }

  std::string LastError() const override { return error_; }

 private:
  // The destination's default page with its printable area; US Letter
  // without margins when the destination tells nothing.
  static QPageLayout LayoutOf(const QString& name) {
    QPrinterInfo info = QPrinterInfo::printerInfo(name);
    if (info.isNull())
      return QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF());
    QPrinter printer(info, QPrinter::HighResolution);
    // The printer's own default paper, not the locale's; the margins follow it.
    const QPageSize paper = info.defaultPageSize();
    if (paper.isValid()) printer.setPageSize(paper);
    // The printable area is all the printer can reach: its least margins,
    // not the ones Qt proposes for documents.
    QPageLayout layout = printer.pageLayout();
    layout.setMargins(layout.minimumMargins());
    return layout;
  }

  std::unique_ptr<PrinterDc> Open(Sink sink, QPageLayout layout) {
    if (!layout.isValid())
      layout = QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF());
    return std::make_unique<CupsPrinterDc>(std::move(sink), layout,
                                           FittingDpi(layout, options_.dpi));
  }

  CupsPrinterOptions options_;
  std::string error_;
};

}  // namespace

std::unique_ptr<PrinterService> QtCreateCupsPrinterService(const CupsPrinterOptions& options) {
  return std::make_unique<CupsPrinterService>(options);
}
