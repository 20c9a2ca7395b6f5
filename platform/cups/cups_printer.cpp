// SPDX-License-Identifier: GPL-3.0-or-later
// The printer service over CUPS.
//
// Implements: the default destination as a profile entry (libcups, so
// CUPS_SERVER, lpoptions and LPDEST/PRINTER count as for every CUPS
// client); opening a destination with its default paper and printable area
// as the server gives them (the media and its margins, cupsCopyDestInfo and
// cupsGetDestMediaDefault; US Letter when it tells nothing), at a resolution
// that keeps a page within signed 16-bit units; both answers of the server
// reused by a job that starts within a second of them (the next of a list,
// as one run of lp looks its destination up once), forgotten when a job is
// not taken; the job escapes: STARTDOC opens the job's document, an
// unnamed temporary file (in TMPDIR, else /tmp) that pages are drawn into
// through CairoDc as one PDF (platform/cairo/pdf_document.h), every write
// checked; ENDDOC sends it whole in one IPP Print-Job request of known
// length with the job's name, media, orientation and (from the dialog)
// colour. Nothing exists at the server before that request, and CUPS
// makes the job only once the request has arrived whole: a job abandoned,
// a process killed by any signal or a crash before the end of the request
// leaves nothing at the server, and nobody has to cancel anything. A
// document that cannot be spooled whole (a full or small temporary folder,
// a write error, no memory for a page) is one message naming the file and
// the cause, and nothing is sent. Every request on a connection of its own
// whose waits end after the options' answerMs without an answer ("the print
// server does not answer"), run off the
// calling thread while the window system's events are handled (platform/
// print/print_dialog.h), so the windows paint and take input meanwhile, and
// cut at once when the session ends (SIGTERM, SIGHUP, SIGINT), so the
// program ends promptly (a cut Print-Job leaves no job); the system print
// dialog of the window backend, when one is installed, its destination,
// paper, orientation and colour the job's, its file choice written through
// an OutputFile (the old file or a whole new one; a target that is no
// regular file refused), never opened when the server did not answer the
// last request (the dialog's own requests would wait on it far longer).
// Does not implement: copies, collation or duplex options of the printer
// (the program prints its own copies), the options of an lpoptions
// instance, the abort procedure while the document is sent (it is sent
// whole or not at all), a job cancelled at the server while its pages are
// drawn (it does not exist there yet), printing to a file without the
// dialog. A request whose document went out whole but whose answer did not
// come within its bound is told as failed, though the server may print it.
#include <cups/cups.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <future>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

#include "platform/cairo/pdf_document.h"
#include "platform/dc/page_output.h"
#include "platform/dc/recording.h"
#include "platform/files/file_calls.h"
#include "platform/files/output_file.h"
#include "platform/print/print_dialog.h"
#include "platform/print/printer.h"
#include "platform/window/session.h"
#include "platform/i18n/messages.h"

namespace {

constexpr const char* kNoAnswer = N_("the print server does not answer");
constexpr const char* kUnreachable = N_("the print server cannot be reached");

// The connections open now, so that the session's end can cut their waits
// short (a socket shut down wakes its poll at once).
struct OpenConnections {
  std::mutex mutex;
  std::set<http_t*> open;
  bool cut = false;  // the session ended: every connection is shut as it opens

  void Add(http_t* http) {
    std::lock_guard<std::mutex> lock(mutex);
    open.insert(http);
    if (cut) shutdown(httpGetFd(http), SHUT_RDWR);
  }
  void Remove(http_t* http) {
    std::lock_guard<std::mutex> lock(mutex);
    open.erase(http);
  }
  void CutAll() {
    std::lock_guard<std::mutex> lock(mutex);
    cut = true;
    for (http_t* http : open) shutdown(httpGetFd(http), SHUT_RDWR);
  }
};
OpenConnections& Connections() {
  static OpenConnections connections;
  return connections;
}

// One connection to the server for one piece of work, every wait on it
// bounded by answerMs and cut when the session ends. Its errors are read
// on the thread that used it (libcups keeps the last error per thread).
class ServerConnection {
 public:
  explicit ServerConnection(int answerMs) {
    http_ = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                         answerMs, nullptr);
    if (http_ != nullptr) {
      httpSetTimeout(http_, answerMs / 1000.0, [](http_t*, void*) { return 0; }, nullptr);
      Connections().Add(http_);
    }
  }
  ~ServerConnection() {
    if (http_ == nullptr) return;
    Connections().Remove(http_);
    httpClose(http_);
  }
  ServerConnection(const ServerConnection&) = delete;
  ServerConnection& operator=(const ServerConnection&) = delete;

  http_t* get() const { return http_; }
  // The server took the connection and answered the last request (with a
  // success or with its own refusal).
  bool Answered() const {
    if (http_ == nullptr || httpError(http_) != 0) return false;
    const ipp_status_t status = cupsLastError();
    return status != IPP_STATUS_ERROR_SERVICE_UNAVAILABLE && status != IPP_STATUS_ERROR_INTERNAL;
  }
  // A wait ran past its bound: for an answer (ETIMEDOUT) or for room to
  // send more (EWOULDBLOCK).
  bool Silent() const {
    if (http_ == nullptr) return false;
    const int error = httpError(http_);
    return error == ETIMEDOUT || error == EWOULDBLOCK;
  }
  // Why the last request failed: kNoAnswer, kUnreachable, or the server's
  // own words.
  std::string Trouble() const {
    if (Silent()) return Tr(kNoAnswer);
    if (!Answered()) return Tr(kUnreachable);
    const char* text = cupsLastErrorString();
    if (cupsLastError() < IPP_STATUS_ERROR_BAD_REQUEST || text == nullptr || *text == '\0')
      return Tr(kUnreachable);
    return text;
  }

 private:
  http_t* http_ = nullptr;
};

// What a piece of work on the server found: its result and, when it failed,
// why (ServerConnection::Trouble) and whether the server was silent.
template <class T>
struct Answer {
  T value{};
  std::string trouble;
  bool silent = false;
};

// Runs work to its end on a thread of its own and returns what it returned.
// While a window runs, its events are handled meanwhile, so the windows
// paint and take input (what they take reaches the program's queue, as
// always). Once the session has ended (EndSessionSignal), every connection
// is cut and the work fails at once.
// Work that could not start (no memory for the thread or its state) fails
// as the server's trouble, said as any other.
template <class T>
T Await(const std::function<T()>& work) {
  try {
    std::future<T> done = std::async(std::launch::async, work);
    while (done.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
      if (EndSessionSignal() != 0) Connections().CutAll();
      if (PrintDialog* windows = CurrentPrintDialog()) windows->HandleWindowEvents(20);
    }
    return done.get();
  } catch (const std::exception&) {
    T failed{};
    if constexpr (std::is_same_v<T, std::string>) failed = Tr(N_("not enough memory"));
    else if constexpr (requires { failed.trouble; }) failed.trouble = Tr(N_("not enough memory"));
    return failed;
  }
}

// Splits "name/instance" as libcups wants it.
void SplitDestination(const std::string& full, std::string& name, std::string& instance) {
  const auto slash = full.find('/');
  name = full.substr(0, slash);
  instance = slash == std::string::npos ? std::string() : full.substr(slash + 1);
}

// ---- Paper ----

// CUPS's unit of length, the hundredth of a millimetre, per inch.
constexpr double kUnitsPerInch = 2540;

// A sheet as it is fed (portrait) and the margins a destination cannot
// print in, in hundredths of a millimetre.
struct Paper {
  std::string media = "na_letter_8.5x11in";  // its PWG name: the job's media
  int width = 21590, length = 27940;
  int left = 0, top = 0, right = 0, bottom = 0;
};

Paper PaperOf(const cups_size_t& size) {
  Paper paper;
  paper.media = size.media;
  paper.width = size.width;
  paper.length = size.length;
  paper.left = size.left;
  paper.top = size.top;
  paper.right = size.right;
  paper.bottom = size.bottom;
  return paper;
}

// A sheet of width x length the server knows nothing more of: no margins.
Paper PaperOfSize(int width, int length) {
  Paper paper;
  pwg_media_t* named = pwgMediaForSize(width, length);
  paper.media = named != nullptr ? named->pwg : "";
  paper.width = width;
  paper.length = length;
  return paper;
}

// A destination that reaches the whole sheet (a PDF file, a printer that
// reports no margins) gets the printable area --print-to gives a file:
// the sheet less the default margin on every side.
Paper WithDefaultMargins(Paper paper) {
  if (paper.left > 0 || paper.top > 0 || paper.right > 0 || paper.bottom > 0) return paper;
  const int margin = int(std::lround(PageOutputOptions::DefaultMarginInches * kUnitsPerInch));
  paper.left = paper.top = paper.right = paper.bottom = margin;
  return paper;
}

// The largest resolution not above dpi at which a page of the paper stays
// within signed 16-bit device units.
int FittingDpi(const Paper& paper, int dpi) {
  const int longest = std::max(paper.width, paper.length);
  if (longest <= 0) return dpi;
  const int limit = int(std::floor(32767.0 * kUnitsPerInch / longest));
  return std::max(1, std::min(dpi, limit));
}

// The sheet as its pages are drawn, in hundredths of a millimetre.
struct Sheet {
  int width, height, left, top, right, bottom;
};

// A landscape page is the sheet turned a quarter to the left (IPP's
// orientation-requested 4): its top is the sheet's left edge, its left the
// sheet's bottom, and the margins go with their edges.
Sheet SheetOf(const Paper& p, PageOrientation orientation) {
  if (orientation == PageOrientation::Portrait)
    return {p.width, p.length, p.left, p.top, p.right, p.bottom};
  return {p.length, p.width, p.bottom, p.left, p.top, p.right};
}

// The printable area in device units at dpi, each edge rounded.
PrintableArea AreaOf(const Sheet& sheet, int dpi) {
  const auto units = [dpi](int length) { return int(std::lround(length * double(dpi) / kUnitsPerInch)); };
  const int left = units(sheet.left), top = units(sheet.top);
  return {left, top, std::max(0, units(sheet.width - sheet.right) - left),
          std::max(0, units(sheet.height - sheet.bottom) - top)};
}

double Points(int length) { return length * 72.0 / kUnitsPerInch; }

// What the server says of a destination: its paper (the default one, or
// the one asked for) with its margins, and the one orientation its
// defaults allow, if any.
struct Destination {
  bool found = false;
  Paper paper;
  std::optional<PageOrientation> forced;
};

// Asks the server about the destination full ("name" or "name/instance") on
// a connection of its own: cupsCopyDestInfo, then the paper of width x
// length (hundredths of a millimetre; 0: the destination's default media)
// with the margins the server gives it. A lookup of its own, not libcups's
// by name, which retries a silent server far beyond any one wait's bound.
Answer<Destination> LookUpDestination(const std::string& full, int answerMs, int width = 0,
                                      int length = 0) {
  std::string name, instance;
  SplitDestination(full, name, instance);
  ServerConnection server(answerMs);
  Answer<Destination> answer;
  if (server.get() != nullptr) {
    char uri[1024];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0,
                     "/printers/%s", name.c_str());
    cups_dest_t dest{};
    dest.name = name.data();
    dest.instance = instance.empty() ? nullptr : instance.data();
    dest.num_options = cupsAddOption("printer-uri-supported", uri, 0, &dest.options);
    if (cups_dinfo_t* info = cupsCopyDestInfo(server.get(), &dest)) {
      answer.value.found = true;
      // cupsGetDestMediaDefault reads the default media from the
      // destination's options, as cupsGetNamedDest fills them.
      if (ipp_attribute_t* media = cupsFindDestDefault(server.get(), &dest, info, "media"))
        if (const char* keyword = ippGetString(media, 0, nullptr))
          dest.num_options = cupsAddOption("media", keyword, dest.num_options, &dest.options);
      cups_size_t size{};
      if (width > 0 && length > 0) {
        answer.value.paper =
            cupsGetDestMediaBySize(server.get(), &dest, info, width, length, CUPS_MEDIA_FLAGS_DEFAULT, &size)
                ? PaperOf(size)
                : PaperOfSize(width, length);
      } else if (cupsGetDestMediaDefault(server.get(), &dest, info, CUPS_MEDIA_FLAGS_DEFAULT, &size)) {
        answer.value.paper = PaperOf(size);
      }
      // A destination whose defaults name an orientation prints only in it.
      if (ipp_attribute_t* turned =
              cupsFindDestDefault(server.get(), &dest, info, "orientation-requested")) {
        const int value = ippGetInteger(turned, 0);
        if (value == 3 || value == 6) answer.value.forced = PageOrientation::Portrait;
        if (value == 4 || value == 5) answer.value.forced = PageOrientation::Landscape;
      }
      cupsFreeDestInfo(info);
    }
    cupsFreeOptions(dest.num_options, dest.options);
  }
  if (answer.value.found) return answer;
  answer.silent = server.Silent();
  answer.trouble = server.Answered()
                       ? Fill(Tr(N_("there is no printer named %1$s")), {full})
                       : Fill(Tr(N_("cannot open the printer %1$s: %2$s")), {full, server.Trouble()});
  return answer;
}

// ---- The job's document ----

// The job's document while it is drawn: an unnamed temporary file (in
// TMPDIR, else /tmp) that nothing outlives, written through the file calls
// (platform/files/file_calls.h) in large pieces, every write checked.
class Spool {
 public:
  Spool() = default;
  ~Spool() {
    if (fd_ >= 0) close(fd_);
  }
  Spool(const Spool&) = delete;
  Spool& operator=(const Spool&) = delete;

  // False when no file can be made (Trouble says why).
  bool Open() {
    const char* tmp = std::getenv("TMPDIR");
    dir_ = tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
    fd_ = CurrentFileCalls().Open(dir_.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd_ < 0 && (errno == EISDIR || errno == EOPNOTSUPP || errno == EINVAL)) {
      // A file system without unnamed files: a named one, removed at once.
      std::string path = dir_ + "/zentrik-job-XXXXXX";
      fd_ = mkostemp(path.data(), O_CLOEXEC);
      if (fd_ >= 0) unlink(path.c_str());
    }
    if (fd_ < 0) error_ = errno;
    return fd_ >= 0;
  }
  // Buffered; false once a write failed (the first cause kept).
  bool Write(const unsigned char* data, std::size_t size) {
    if (buffer_.size() + size > kBuffer && !Flush()) return false;
    if (size >= kBuffer) return Put(data, size);
    buffer_.insert(buffer_.end(), data, data + size);
    return error_ == 0;
  }
  bool Flush() {
    if (!buffer_.empty() && error_ == 0) Put(buffer_.data(), buffer_.size());
    buffer_.clear();
    return error_ == 0;
  }
  // The bytes written so far.
  off_t Size() const { return size_; }
  // Up to size bytes from offset; 0 at the end, -1 on failure.
  ssize_t Read(off_t offset, char* data, std::size_t size) const {
    ssize_t got;
    while ((got = pread(fd_, data, size, offset)) < 0 && errno == EINTR) {
    }
    return got;
  }
  // Why the document cannot be spooled, naming its file: the system's cause,
  // else otherwise (the document's own).
  std::string Trouble(const std::string& otherwise = {}) const {
    const std::string cause = error_ != 0 ? std::strerror(error_) : otherwise;
    return Fill(Tr(N_("cannot write the job's temporary file in \"%1$s\": %2$s")), {dir_, cause});
  }

 private:
  static constexpr std::size_t kBuffer = 65536;
  bool Put(const unsigned char* data, std::size_t size) {
    while (size > 0 && error_ == 0) {
      const ssize_t written = CurrentFileCalls().Write(fd_, data, size);
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) {
        error_ = written < 0 ? errno : ENOSPC;
        break;
      }
      data += written;
      size -= std::size_t(written);
      size_ += written;
    }
    return error_ == 0;
  }

  std::string dir_;
  int fd_ = -1;
  int error_ = 0;
  off_t size_ = 0;
  std::vector<unsigned char> buffer_;
};

// Where a context's pages go.
struct Sink {
  std::string destination;    // CUPS destination ("name" or "name/instance")
  std::string file;           // non-empty: a PDF file chosen in the dialog
  std::optional<bool> color;  // the dialog's colour choice: print-color-mode
};

// What a job asks of its destination besides its document.
struct JobTicket {
  std::string title;
  std::string media;  // PWG name; empty: the destination's default
  PageOrientation orientation = PageOrientation::Portrait;
  std::optional<bool> color;
};

// Sends the spooled document to printer as the one request that makes the
// job, IPP Print-Job with its Content-Length, on a connection of its own;
// empty when the server took the job, else why not. Cut short (a failed
// read, a wait past its bound, the session's end) the request is left
// unfinished, and the server makes no job of it. answerMs bounds each wait.
std::string PrintJob(const std::string& printer, const JobTicket& ticket, const Spool& spool,
                     int answerMs) {
  ServerConnection server(answerMs);
  if (server.get() == nullptr) return server.Trouble();
  cups_option_t* options = nullptr;
  int count = cupsAddOption("document-format", CUPS_FORMAT_PDF, 0, &options);
  if (!ticket.media.empty()) count = cupsAddOption("media", ticket.media.c_str(), count, &options);
  // The orientation the pages are drawn in (3 portrait, 4 landscape).
  count = cupsAddOption("orientation-requested",
                        ticket.orientation == PageOrientation::Landscape ? "4" : "3", count,
                        &options);
  if (ticket.color)
    count = cupsAddOption("print-color-mode", *ticket.color ? "color" : "monochrome", count,
                          &options);
  char uri[HTTP_MAX_URI];
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                   "/printers/%s", printer.c_str());
  const std::string resource = "/printers/" + printer;
  std::string trouble;
  std::vector<char> buffer(65536);
  // As cupsDoIORequest: again from the document's start while the server
  // asks for authentication it could not see before the document.
  for (int attempt = 0; attempt < 3; ++attempt) {
    ipp_t* request = ippNewRequest(IPP_OP_PRINT_JOB);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                 cupsUser());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr,
                 ticket.title.c_str());
    cupsEncodeOptions2(request, count, options, IPP_TAG_OPERATION);
    cupsEncodeOptions2(request, count, options, IPP_TAG_JOB);
    const std::size_t length = ippLength(request) + std::size_t(spool.Size());
    http_status_t status = cupsSendRequest(server.get(), request, resource.c_str(), length);
    for (off_t offset = 0; status == HTTP_STATUS_CONTINUE && offset < spool.Size();) {
      const ssize_t got = spool.Read(offset, buffer.data(), buffer.size());
      if (got <= 0) {
        ippDelete(request);
        cupsFreeOptions(count, options);
        return spool.Trouble(got < 0 ? std::strerror(errno) : Tr(N_("the file was cut short")));
      }
      offset += got;
      status = cupsWriteRequestData(server.get(), buffer.data(), std::size_t(got));
    }
    ipp_t* response = nullptr;
    if (status == HTTP_STATUS_CONTINUE || status == HTTP_STATUS_OK)
      response = cupsGetResponse(server.get(), resource.c_str());
    ippDelete(request);
    const http_status_t http = httpGetStatus(server.get());
    if (response != nullptr) {
      ippDelete(response);
      trouble = cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE ? std::string() : server.Trouble();
      break;
    }
    trouble = server.Trouble();
    if (http != HTTP_STATUS_UNAUTHORIZED && http != HTTP_STATUS_UPGRADE_REQUIRED) break;
  }
  cupsFreeOptions(count, options);
  return trouble;
}

// What the server last said of the default destination and of the
// destinations opened by name, reused by a job that starts within kReuse
// of the answer (the next job of a list), as one run of lp looks its
// destination up once. A job that the server then does not take forgets
// them, so the next one asks again. Used on the calling thread only.
struct KeptAnswers {
  using Clock = std::chrono::steady_clock;
  static constexpr auto kReuse = std::chrono::seconds(1);
  template <class T>
  struct Kept {
    Clock::time_point at;
    T value;
  };
  std::string server;  // the server they came from
  std::optional<Kept<std::string>> defaultEntry;
  std::map<std::string, Kept<Destination>> destinations;

  void Forget() {
    defaultEntry.reset();
    destinations.clear();
  }
  // Drops the answers older than kReuse, and all of them once the server
  // is another.
  void Age() {
    const char* now = cupsServer();
    if (server != now) {
      Forget();
      server = now;
    }
    const Clock::time_point oldest = Clock::now() - kReuse;
    if (defaultEntry && defaultEntry->at < oldest) defaultEntry.reset();
    for (auto it = destinations.begin(); it != destinations.end();)
      it = it->second.at < oldest ? destinations.erase(it) : std::next(it);
  }
};

class CupsPrinterDc : public PrinterDc {
 public:
  // fixed: the orientation was chosen in the print dialog or is the only
  // one the destination allows.
  // kept: the service's answers, forgotten when the job is not taken;
  // answerMs: the bound of every wait on the server.
  CupsPrinterDc(Sink sink, const Paper& paper, PageOrientation orientation, int dpi, bool fixed,
                std::shared_ptr<KeptAnswers> kept, int answerMs)
      : sink_(std::move(sink)), paper_(paper), orientation_(orientation), dpi_(dpi),
        orientationFixed_(fixed), kept_(std::move(kept)), answerMs_(answerMs) {
    Measure();
  }

  PageOrientation RequestOrientation(PageOrientation wanted) override {
    if (!orientationFixed_ && state_ == State::Idle) {
      orientation_ = wanted;
      Measure();
    }
    return orientation_;
  }

  // A document not ended is dropped: nothing of it left the process.
  ~CupsPrinterDc() override = default;

  int SetAbortProc(AbortProc procedure) override {
    abort_ = procedure;
    return 1;
  }

  int StartDoc(const std::string& name) override {
    if (state_ != State::Idle) return Fail(SpError, Tr(N_("the document was started already")));
    title_ = name;
    CairoPdfDocument::Writer writer;
    if (sink_.file.empty()) {
      spool_ = std::make_unique<Spool>();
      if (!spool_->Open()) return Fail(SpOutOfDisk, spool_->Trouble());
      writer = [spool = spool_.get()](const unsigned char* data, unsigned size) {
        return spool->Write(data, size);
      };
    } else {
      // The chosen file is checked now, written as the pages are drawn, and
      // replaced whole at the end.
      std::string why;
      file_ = std::make_unique<OutputFile>();
      if (!file_->Open(sink_.file, why)) return Fail(SpError, why);
      writer = [file = file_.get()](const unsigned char* data, unsigned size) {
        return file->Write(data, size);
      };
    }
    const Sheet sheet = SheetOf(paper_, orientation_);
    document_ = std::make_unique<CairoPdfDocument>(std::move(writer), Points(sheet.width),
                                                   Points(sheet.height), dpi_, name);
    state_ = State::Started;
    return 1;
  }

  Dc& Page() override {
    if (state_ != State::Started) {
      if (!measure_) measure_ = std::make_unique<RecordingDc>(area_.width, area_.height, dpi_);
      return *measure_;
    }
    return document_->Page(area_);
  }

  int NewFrame() override {
    if (state_ != State::Started) return state_ == State::Failed ? lastResult_ : SpError;
    document_->Page(area_);  // a frame with nothing drawn is a blank page, as on paper
    ++pages_;
    // The document's sticky status, once a page: a full disk stops the job
    // at the page it happens on.
    if (!document_->EndPage() || (spool_ && !spool_->Flush()))
      return Fail(SpOutOfDisk, DocumentTrouble());
    if (abort_ != nullptr && abort_(this, 0) == 0) return Fail(SpAppAbort, Tr(N_("the job was stopped")));
    return 1;
  }

  int EndDoc() override {
    if (state_ != State::Started) return state_ == State::Failed ? lastResult_ : SpError;
    if (pages_ == 0) return Fail(SpError, Tr(N_("nothing was drawn")));
    if (!document_->Finish() || (spool_ && !spool_->Flush()))
      return Fail(SpOutOfDisk, DocumentTrouble());
    document_.reset();
    if (file_) {
      std::string why;
      if (!file_->Commit(why)) return Fail(SpError, why);
      state_ = State::Ended;
      return 1;
    }
    std::string printer, instance;
    SplitDestination(sink_.destination, printer, instance);
    const JobTicket ticket{title_, paper_.media, orientation_, sink_.color};
    const Spool& spool = *spool_;
    const std::string trouble =
        Await<std::string>([&] { return PrintJob(printer, ticket, spool, answerMs_); });
    spool_.reset();
    if (!trouble.empty()) {
      kept_->Forget();
      return Fail(SpError,
                  Fill(Tr(N_("cannot send the job to %1$s: %2$s")), {sink_.destination, trouble}));
    }
    state_ = State::Ended;
    return 1;
  }

  std::string Destination() const override {
    return sink_.file.empty() ? sink_.destination : sink_.file;
  }
  std::string Error() const override { return error_; }

 private:
  enum class State { Idle, Started, Failed, Ended };

  // The page's printable area in device units for the paper as turned.
  void Measure() {
    area_ = AreaOf(SheetOf(paper_, orientation_), dpi_);
    measure_.reset();
  }

  int Fail(int result, std::string why) {
    error_ = std::move(why);
    lastResult_ = result;
    if (state_ == State::Started || state_ == State::Idle) state_ = State::Failed;
    return result;
  }

  // Why the document could not be written, in words.
  std::string DocumentTrouble() {
    if (spool_) return spool_->Trouble(document_->Error());
    std::string why;
    if (file_->Failed() && !file_->Prepare(why)) return why;
    return Fill(Tr(N_("cannot write \"%1$s\": %2$s")), {sink_.file, document_->Error()});
  }

  Sink sink_;
  Paper paper_;
  PageOrientation orientation_;
  int dpi_;
  bool orientationFixed_ = false;
  std::shared_ptr<KeptAnswers> kept_;
  int answerMs_;  // the bound of every wait on the server (CupsPrinterOptions)
  PrintableArea area_;
  AbortProc abort_ = nullptr;
  State state_ = State::Idle;
  int lastResult_ = SpError;
  std::string title_;
  std::string error_;
  std::unique_ptr<Spool> spool_;          // a job's document
  std::unique_ptr<OutputFile> file_;      // or the file chosen in the dialog
  std::unique_ptr<CairoPdfDocument> document_;  // writes into one of them
  std::unique_ptr<RecordingDc> measure_;
  int pages_ = 0;
};

class CupsPrinterService : public PrinterService {
 public:
  explicit CupsPrinterService(const CupsPrinterOptions& options) : options_(options) {}

  std::string DefaultPrinterEntry() override {
    error_.clear();
    kept_->Age();
    if (kept_->defaultEntry) return kept_->defaultEntry->value;
    const Answer<std::string> found = Await<Answer<std::string>>([this] {
      ServerConnection server(options_.answerMs);
      Answer<std::string> answer;
      cups_dest_t* dest =
          server.get() != nullptr ? cupsGetNamedDest(server.get(), nullptr, nullptr) : nullptr;
      if (dest == nullptr) {
        answer.silent = server.Silent();
        answer.trouble = server.Answered()
                             ? std::string(Tr(N_("no default printer is set")))
                             : Fill(Tr(N_("no default printer: %1$s")), {server.Trouble()});
        return answer;
      }
      answer.value = dest->name;
      if (dest->instance != nullptr) answer.value += std::string("/") + dest->instance;
      const char* uri = cupsGetOption("device-uri", dest->num_options, dest->options);
      if (uri == nullptr)
        uri = cupsGetOption("printer-uri-supported", dest->num_options, dest->options);
      answer.value += ",CUPS,";
      if (uri != nullptr) answer.value += uri;
      cupsFreeDests(1, dest);
      return answer;
    });
    silent_ = found.silent;
    error_ = found.trouble;
    if (!found.value.empty())
      kept_->defaultEntry = KeptAnswers::Kept<std::string>{KeptAnswers::Clock::now(), found.value};
    return found.value;
  }

  std::unique_ptr<PrinterDc> CreatePrinterDC(const char* driver, const char* device,
                                             const char* port) override {
    (void)port;
    error_.clear();
    if (device == nullptr || *device == '\0') {
      error_ = Tr(N_("no printer was named"));
      return nullptr;
    }
    if (driver == nullptr || *driver == '\0') {
      error_ = Fill(Tr(N_("no driver for the printer %1$s")), {device});
      return nullptr;
    }
    const std::string full = device;
    kept_->Age();
    auto kept = kept_->destinations.find(full);
    if (kept == kept_->destinations.end()) {
      const Answer<Destination> found =
          Await<Answer<Destination>>([&] { return LookUpDestination(full, options_.answerMs); });
      silent_ = found.silent;
      if (!found.value.found) {
        error_ = found.trouble;
        return nullptr;
      }
      kept = kept_->destinations
                 .insert_or_assign(full, KeptAnswers::Kept<Destination>{KeptAnswers::Clock::now(),
                                                                         found.value})
                 .first;
    }
    const Destination& destination = kept->second.value;
    return Open(Sink{full, {}, {}}, destination.paper,
                destination.forced.value_or(PageOrientation::Portrait), destination.forced.has_value());
  }

  std::unique_ptr<PrinterDc> PrintDialog(PrintDialogState& state) override {
    error_.clear();
    state.cancelled = false;
    ::PrintDialog* dialog = options_.dialog ? CurrentPrintDialog() : nullptr;
    if (dialog == nullptr) {
      error_ = Tr(N_("no print dialog can be shown here"));
      return nullptr;
    }
    // The dialog lists the server's printers through requests of its own,
    // which would wait on a silent server for minutes.
    if (silent_) {
      error_ = Fill(Tr(N_("no print dialog: %1$s")), {Tr(kNoAnswer)});
      return nullptr;
    }
    const PrintDialogRequest request{state.lastDestination, state.orientation,
                                     std::max(1, state.copies)};
    PrintDialogChoice choice;
    std::string why;
    const PrintDialogAnswer answer = dialog->Show(request, choice, why);
    if (answer != PrintDialogAnswer::Chosen) {
      state.cancelled = answer == PrintDialogAnswer::Cancelled;
      error_ = why;
      return nullptr;
    }
    const bool sized = choice.paperWidth > 0 && choice.paperLength > 0;
    if (!choice.file.empty()) {
      state.lastDestination.clear();
      return Open(Sink{{}, choice.file, {}},
                  sized ? PaperOfSize(choice.paperWidth, choice.paperLength) : Paper{},
                  choice.orientation, true);
    }
    if (choice.destination.empty()) {
      error_ = Tr(N_("no printer was chosen"));
      return nullptr;
    }
    const Answer<Destination> found = Await<Answer<Destination>>([&] {
      return LookUpDestination(choice.destination, options_.answerMs,
                               sized ? choice.paperWidth : 0, sized ? choice.paperLength : 0);
    });
    silent_ = found.silent;
    if (!found.value.found) {
      error_ = found.trouble;
      return nullptr;
    }
    state.lastDestination = choice.destination;
    return Open(Sink{choice.destination, {}, choice.color}, found.value.paper, choice.orientation,
                true);
  }

  std::string LastError() const override { return error_; }

 private:
  std::unique_ptr<PrinterDc> Open(Sink sink, const Paper& paper, PageOrientation orientation,
                                  bool orientationFixed) {
    const Paper printed = WithDefaultMargins(paper);
    return std::make_unique<CupsPrinterDc>(std::move(sink), printed, orientation,
                                           FittingDpi(printed, options_.dpi), orientationFixed,
                                           kept_, options_.answerMs);
  }

  CupsPrinterOptions options_;
  std::shared_ptr<KeptAnswers> kept_ = std::make_shared<KeptAnswers>();
  std::string error_;
  bool silent_ = false;  // the server did not answer the last lookup
};

}  // namespace

std::unique_ptr<PrinterService> CreateCupsPrinterService(const CupsPrinterOptions& options) {
  return std::make_unique<CupsPrinterService>(options);
}
