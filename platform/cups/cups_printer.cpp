// SPDX-License-Identifier: GPL-3.0-or-later
// The printer service over CUPS.
//
// Implements: the default destination as a profile entry (libcups, so
// CUPS_SERVER, lpoptions and LPDEST/PRINTER count as for every CUPS
// client); opening a destination with its default paper and printable area
// as the server gives them (the media and its margins, cupsCopyDestInfo and
// cupsGetDestMediaDefault; US Letter when it tells nothing), at a resolution
// that keeps a page within signed 16-bit units; the job escapes: STARTDOC
// creates the job at the server with its media, orientation and (from the
// dialog) colour, pages are drawn through CairoDc into one PDF
// (platform/cairo/pdf_document.h) spooled to an unnamed temporary file,
// ENDDOC sends it as the job's one document, and a job abandoned before that
// is cancelled at the server, and one this process leaves by a kill or a
// crash is cancelled by the job's keeper (a child process that waits for
// this one to end); the job's state is checked at every page, so a job
// cancelled from outside or a printer removed stops the job; every request
// on a connection of its own whose waits end after the options' answerMs
// without an answer ("the print server does not answer"), run off the calling thread
// while the window system's events are handled (platform/print/
// print_dialog.h), so the windows paint and take input meanwhile, and cut at
// once when the session ends (SIGTERM, SIGHUP, SIGINT), so the program ends
// promptly and leaves its job to the keeper; the system print dialog of the
// window backend, when one is installed, its destination, paper, orientation
// and colour the job's, its file choice written through an OutputFile (the
// old file or a whole new one; a target that is no regular file refused),
// never opened when the server did not answer the last request (the
// dialog's own requests would wait on it far longer).
// Does not implement: copies, collation or duplex options of the printer
// (the program prints its own copies), the abort procedure while the
// document is sent (it is sent whole or not at all), printing to a file
// without the dialog.
#include <cups/cups.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <future>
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

namespace {

constexpr const char* kNoAnswer = "the print server does not answer";
constexpr const char* kUnreachable = "the print server cannot be reached";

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
// bounded by answerMs: a stopped server (SIGSTOP) still accepts connections,
// and libcups alone would wait on it for a minute. Its errors are read on the thread that used it
// (libcups keeps the last error per thread).
class ServerConnection {
 public:
  // cuttable: the session's end cuts it (the one request that is not, the
  // cancel of a job no keeper stands by, runs to its bound).
  explicit ServerConnection(int answerMs, bool cuttable = true) {
    http_ = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                         answerMs, nullptr);
    if (http_ != nullptr) {
      httpSetTimeout(http_, answerMs / 1000.0, [](http_t*, void*) { return 0; }, nullptr);
      if (cuttable) Connections().Add(http_);
      cuttable_ = cuttable;
    }
  }
  ~ServerConnection() {
    if (http_ == nullptr) return;
    if (cuttable_) Connections().Remove(http_);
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
  bool Silent() const { return http_ != nullptr && httpError(http_) == ETIMEDOUT; }
  // Why the last request failed: kNoAnswer, kUnreachable, or the server's
  // own words.
  std::string Trouble() const {
    if (Silent()) return kNoAnswer;
    if (!Answered()) return kUnreachable;
    const char* text = cupsLastErrorString();
    if (cupsLastError() < IPP_STATUS_ERROR_BAD_REQUEST || text == nullptr || *text == '\0')
      return kUnreachable;
    return text;
  }

 private:
  http_t* http_ = nullptr;
  bool cuttable_ = false;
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
template <class T>
T Await(const std::function<T()>& work) {
  std::future<T> done = std::async(std::launch::async, work);
  while (done.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
    if (EndSessionSignal() != 0) Connections().CutAll();
    if (PrintDialog* windows = CurrentPrintDialog()) windows->HandleWindowEvents(20);
  }
  return done.get();
}

// How long a keeper tries again to cancel its job while the server cannot
// be reached: a restart takes seconds, a server gone for longer is gone.
constexpr int kKeeperRetrySeconds = 600;

// The keeper of a job this process started: a child process that cancels
// the job at the server (with the CUPS client `cancel`) when this process
// ends before it said the job is settled, by a kill or a crash; the server
// alone would keep a job without its document queued for good. While the
// server cannot be reached (it restarts) the keeper tries again, after
// pauses of 1, 2, 4, then 8 s, for up to kKeeperRetrySeconds; a server that
// takes the connection and is silent (stopped) holds the one cancel until
// it answers.
class JobKeeper {
 public:
  JobKeeper(int jobId) {
    const char* program = CancelProgram();
    if (program == nullptr) return;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    // Everything the child needs is made before the fork: after it, only
    // calls that are safe in a child of a threaded process. `cancel` speaks
    // in the C locale, so that the keeper can read why it failed.
    const std::string server = cupsServer(), id = std::to_string(jobId);
    const char* argv[] = {"cancel", "-h", server.c_str(), id.c_str(), nullptr};
    std::vector<std::string> environment;
    for (char** e = environ; *e != nullptr; ++e)
      if (std::strncmp(*e, "LC_ALL=", 7) != 0) environment.emplace_back(*e);
    environment.emplace_back("LC_ALL=C");
    std::vector<char*> envp;
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
      struct sigaction ignore {};
      ignore.sa_handler = SIG_IGN;
      // The terminal's Ctrl+C goes to the whole group; the keeper outlives it.
      for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) sigaction(sig, &ignore, nullptr);
      const int null = open("/dev/null", O_RDWR);
      dup2(fds[0], 0);
      if (null >= 0) {
        dup2(null, 1);
        dup2(null, 2);
      }
      if (syscall(SYS_close_range, 3u, ~0u, 0u) != 0)
        for (int fd = 3; fd < 4096; ++fd) close(fd);
      char byte = 0;
      ssize_t got;
      while ((got = read(0, &byte, 1)) < 0 && errno == EINTR) {
      }
      if (got == 1) _exit(0);  // settled
      _exit(CancelUntilReached(program, const_cast<char* const*>(argv), envp.data()));
    }
    close(fds[0]);
    if (pid < 0) {
      close(fds[1]);
      return;
    }
    pid_ = pid;
    fd_ = fds[1];
  }
  ~JobKeeper() { Settle(true); }
  JobKeeper(const JobKeeper&) = delete;
  JobKeeper& operator=(const JobKeeper&) = delete;

  // A keeper process stands by to cancel the job.
  bool StandsBy() const { return pid_ > 0; }

  // settled: the job printed or was cancelled, the keeper goes; otherwise
  // it cancels the job now.
  void Settle(bool settled) {
    if (pid_ <= 0) return;
    if (settled) {
      const char byte = 1;
      ssize_t ignored = write(fd_, &byte, 1);
      (void)ignored;
    }
    close(fd_);
    // A keeper left to cancel is not waited for: the server may be slow.
    int status = 0;
    while (settled && waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
  }

 private:
  // In the keeper: runs `cancel` until the server was reached or the time
  // is up; 0 when it cancelled the job. Only async-signal-safe calls.
  static int CancelUntilReached(const char* program, char* const* argv, char* const* envp) {
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    for (int pause = 1;; pause = std::min(pause * 2, 8)) {
      int out[2];
      if (pipe(out) != 0) return 1;
      const pid_t cancel = fork();
      if (cancel == 0) {
        dup2(out[1], 2);
        close(out[0]);
        close(out[1]);
        execve(program, argv, envp);
        _exit(127);
      }
      close(out[1]);
      // What `cancel` said, its start at least.
      char said[512];
      std::size_t length = 0;
      for (;;) {
        char chunk[256];
        const ssize_t got = read(out[0], chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        for (ssize_t i = 0; i < got && length + 1 < sizeof said; ++i) said[length++] = chunk[i];
      }
      said[length] = '\0';
      close(out[0]);
      if (cancel < 0) return 1;
      int status = 0;
      while (waitpid(cancel, &status, 0) < 0 && errno == EINTR) {
      }
      if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return 0;
      // The server answered (the job is gone or ended): nothing to retry.
      if (std::strstr(said, "Unable to connect") == nullptr) return 1;
      timespec now{};
      clock_gettime(CLOCK_MONOTONIC, &now);
      if (now.tv_sec - start.tv_sec + pause > kKeeperRetrySeconds) return 1;
      timespec wait{pause, 0};
      while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
      }
    }
  }

  // The CUPS client that cancels a job, found on PATH before any fork;
  // nullptr when there is none (then a killed job stays queued).
  static const char* CancelProgram() {
    static const std::string found = [] {
      std::string path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
      path += ":/usr/bin:/bin";
      for (std::size_t start = 0; start <= path.size();) {
        const std::size_t end = std::min(path.find(':', start), path.size());
        const std::string candidate = path.substr(start, end - start) + "/cancel";
        if (end > start && access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
      }
      return std::string();
    }();
    return found.empty() ? nullptr : found.c_str();
  }

  pid_t pid_ = -1;
  int fd_ = -1;
};

// Splits "name/instance" as libcups wants it.
void SplitDestination(const std::string& full, std::string& name, std::string& instance) {
  const auto slash = full.find('/');
  name = full.substr(0, slash);
  instance = slash == std::string::npos ? std::string() : full.substr(slash + 1);
}

// The job's state at the server; value 0 when it cannot be asked.
Answer<int> JobState(int jobId, int answerMs) {
  ServerConnection server(answerMs);
  Answer<int> answer;
  ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
  char uri[1024];
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/jobs/%d",
                   jobId);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
               cupsUser());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
               "job-state");
  if (server.get() == nullptr) {
    ippDelete(request);
  } else if (ipp_t* response = cupsDoRequest(server.get(), request, "/")) {
    if (ipp_attribute_t* attr = ippFindAttribute(response, "job-state", IPP_TAG_ENUM))
      answer.value = ippGetInteger(attr, 0);
    ippDelete(response);
  }
  if (answer.value == 0) {
    answer.trouble = server.Trouble();
    answer.silent = server.Silent();
  }
  return answer;
}

// Cancels the job at the server; true when the server took the cancel (or
// the job had ended already). cuttable: as ServerConnection's.
bool CancelJob(const std::string& printer, int jobId, bool cuttable, int answerMs) {
  ServerConnection server(answerMs, cuttable);
  if (server.get() == nullptr) return false;
  if (cupsCancelJob2(server.get(), printer.c_str(), jobId, 0) == IPP_STATUS_OK) return true;
  return server.Answered();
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
  answer.trouble = server.Answered() ? "there is no printer named " + full
                                     : "cannot open the printer " + full + ": " + server.Trouble();
  return answer;
}

// ---- The job's document ----

// The job's document while it is drawn: an unnamed temporary file (in
// TMPDIR, else /tmp) that nothing outlives, written through the file calls
// (platform/files/file_calls.h) in large pieces.
class Spool {
 public:
  Spool() = default;
  ~Spool() {
    if (fd_ >= 0) close(fd_);
  }
  Spool(const Spool&) = delete;
  Spool& operator=(const Spool&) = delete;

  // False with why when no file can be made.
  bool Open(std::string& why) {
    const char* tmp = std::getenv("TMPDIR");
    const std::string dir = tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
    fd_ = CurrentFileCalls().Open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd_ < 0 && (errno == EISDIR || errno == EOPNOTSUPP || errno == EINVAL)) {
      // A file system without unnamed files: a named one, removed at once.
      std::string path = dir + "/zentrik-job-XXXXXX";
      fd_ = mkostemp(path.data(), O_CLOEXEC);
      if (fd_ >= 0) unlink(path.c_str());
    }
    if (fd_ < 0) why = std::strerror(errno);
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
  int Error() const { return error_; }
  // Up to size bytes from offset; 0 at the end, -1 on failure.
  ssize_t Read(off_t offset, char* data, std::size_t size) const {
    ssize_t got;
    while ((got = pread(fd_, data, size, offset)) < 0 && errno == EINTR) {
    }
    return got;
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
    }
    return error_ == 0;
  }

  int fd_ = -1;
  int error_ = 0;
  std::vector<unsigned char> buffer_;
};

// Where a context's pages go.
struct Sink {
  std::string destination;    // CUPS destination ("name" or "name/instance")
  std::string file;           // non-empty: a PDF file chosen in the dialog
  std::optional<bool> color;  // the dialog's colour choice: print-color-mode
};

class CupsPrinterDc : public PrinterDc {
 public:
  // fixed: the orientation was chosen in the print dialog or is the only
  // one the destination allows.
  CupsPrinterDc(Sink sink, const Paper& paper, PageOrientation orientation, int dpi, bool fixed,
                int answerMs)
      : sink_(std::move(sink)), paper_(paper), orientation_(orientation), dpi_(dpi),
        orientationFixed_(fixed), answerMs_(answerMs) {
    Measure();
  }

  PageOrientation RequestOrientation(PageOrientation wanted) override {
    if (!orientationFixed_ && state_ == State::Idle) {
      orientation_ = wanted;
      Measure();
    }
    return orientation_;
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
    CairoPdfDocument::Writer writer;
    if (sink_.file.empty()) {
      std::string printer, instance;
      SplitDestination(sink_.destination, printer, instance);
      // The orientation the pages are drawn in (3 portrait, 4 landscape).
      const char* orientation = orientation_ == PageOrientation::Landscape ? "4" : "3";
      const Answer<int> created = Await<Answer<int>>([&] {
        ServerConnection server(answerMs_);
        Answer<int> answer;
        cups_option_t* options = nullptr;
        int count = 0;
        if (!paper_.media.empty()) count = cupsAddOption("media", paper_.media.c_str(), count, &options);
        count = cupsAddOption("orientation-requested", orientation, count, &options);
        if (sink_.color)
          count = cupsAddOption("print-color-mode", *sink_.color ? "color" : "monochrome", count,
                                &options);
        if (server.get() != nullptr)
          answer.value = cupsCreateJob(server.get(), printer.c_str(), name.c_str(), count, options);
        cupsFreeOptions(count, options);
        if (answer.value == 0) answer.trouble = server.Trouble();
        return answer;
      });
      jobId_ = created.value;
      if (jobId_ == 0)
        return Fail(SpError, "cannot start a job on " + sink_.destination + ": " + created.trouble);
      keeper_ = std::make_unique<JobKeeper>(jobId_);
      spool_ = std::make_unique<Spool>();
      std::string why;
      if (!spool_->Open(why)) return Fail(SpOutOfDisk, "cannot spool the job: " + why);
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
    if (abort_ != nullptr && abort_(this, 0) == 0) return Fail(SpAppAbort, "the job was stopped");
    if (jobId_ != 0) {
      const int jobId = jobId_;
      const Answer<int> state =
          Await<Answer<int>>([this, jobId] { return JobState(jobId, answerMs_); });
      if (state.value == 0) return Fail(SpError, "the job's printer: " + state.trouble);
      if (state.value >= IPP_JSTATE_CANCELED)
        return Fail(SpUserAbort, "the job was cancelled at " + sink_.destination);
    }
    return 1;
  }

  int EndDoc() override {
    if (state_ != State::Started) return state_ == State::Failed ? lastResult_ : SpError;
    if (pages_ == 0) return Fail(SpError, "nothing was drawn");
    if (!document_->Finish() || (spool_ && !spool_->Flush()))
      return Fail(SpOutOfDisk, DocumentTrouble());
    document_.reset();
    if (file_) {
      std::string why;
      if (!file_->Commit(why)) return Fail(SpError, why);
      state_ = State::Ended;
      return 1;
    }
    const std::string trouble = Await<std::string>([this] { return SendDocument(); });
    if (!trouble.empty())
      return Fail(SpError, "cannot send the job to " + sink_.destination + ": " + trouble);
    keeper_.reset();  // the server has the whole job
    jobId_ = 0;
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
    if (spool_) {
      const int error = spool_->Error();
      return "cannot spool the job: " + (error != 0 ? std::string(std::strerror(error)) : document_->Error());
    }
    std::string why;
    if (file_->Failed() && !file_->Prepare(why)) return why;
    return "cannot write \"" + sink_.file + "\": " + document_->Error();
  }

  // Sends the spooled PDF as the job's one document, on a connection of its
  // own; empty when the server has it all, else why not.
  std::string SendDocument() {
    std::string printer, instance;
    SplitDestination(sink_.destination, printer, instance);
    ServerConnection server(answerMs_);
    if (server.get() == nullptr) return server.Trouble();
    if (cupsStartDocument(server.get(), printer.c_str(), jobId_, title_.c_str(), CUPS_FORMAT_PDF,
                          1) != HTTP_STATUS_CONTINUE)
      return server.Trouble();
    std::vector<char> buffer(65536);
    for (off_t offset = 0;;) {
      const ssize_t got = spool_->Read(offset, buffer.data(), buffer.size());
      if (got < 0) {
        cupsFinishDocument(server.get(), printer.c_str());
        return "cannot read the spooled job";
      }
      if (got == 0) break;
      offset += got;
      if (cupsWriteRequestData(server.get(), buffer.data(), size_t(got)) != HTTP_STATUS_CONTINUE) {
        const std::string trouble = server.Trouble();
        cupsFinishDocument(server.get(), printer.c_str());
        return trouble;
      }
    }
    if (cupsFinishDocument(server.get(), printer.c_str()) > IPP_STATUS_OK_EVENTS_COMPLETE)
      return server.Trouble();
    return {};
  }

  // Drops what was drawn; a job created at the server is cancelled there.
  void Abandon() {
    document_.reset();
    file_.reset();  // an uncommitted file is discarded
    spool_.reset();
    if (jobId_ != 0) {
      std::string printer, instance;
      SplitDestination(sink_.destination, printer, instance);
      const int jobId = jobId_;
      // After the session's end a keeper standing by cancels the job, and
      // this process does not wait on the server for it.
      const bool cuttable = keeper_ && keeper_->StandsBy();
      const bool cancelled =
          Await<bool>([&] { return CancelJob(printer, jobId, cuttable, answerMs_); });
      // Not taken (the server went away or the session ended): the keeper
      // cancels it, trying again while the server cannot be reached.
      if (keeper_) keeper_->Settle(cancelled);
      keeper_.reset();
      jobId_ = 0;
    }
    state_ = State::Ended;
  }

  Sink sink_;
  Paper paper_;
  PageOrientation orientation_;
  int dpi_;
  bool orientationFixed_ = false;
  int answerMs_;  // the bound of every wait on the server (CupsPrinterOptions)
  PrintableArea area_;
  AbortProc abort_ = nullptr;
  State state_ = State::Idle;
  int lastResult_ = SpError;
  std::string title_;
  std::string error_;
  int jobId_ = 0;                         // the job at the server until it has it whole
  std::unique_ptr<JobKeeper> keeper_;     // while jobId_ is not 0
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
    const Answer<std::string> found = Await<Answer<std::string>>([this] {
      ServerConnection server(options_.answerMs);
      Answer<std::string> answer;
      cups_dest_t* dest =
          server.get() != nullptr ? cupsGetNamedDest(server.get(), nullptr, nullptr) : nullptr;
      if (dest == nullptr) {
        answer.silent = server.Silent();
        answer.trouble = server.Answered() ? "no default printer is set"
                                           : "no default printer: " + server.Trouble();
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
    return found.value;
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
    const std::string full = device;
    const Answer<Destination> found =
        Await<Answer<Destination>>([&] { return LookUpDestination(full, options_.answerMs); });
    silent_ = found.silent;
    if (!found.value.found) {
      error_ = found.trouble;
      return nullptr;
    }
    const Destination& destination = found.value;
    return Open(Sink{full, {}, {}}, destination.paper,
                destination.forced.value_or(PageOrientation::Portrait), destination.forced.has_value());
  }

  std::unique_ptr<PrinterDc> PrintDialog(PrintDialogState& state) override {
    error_.clear();
    ::PrintDialog* dialog = options_.dialog ? CurrentPrintDialog() : nullptr;
    if (dialog == nullptr) {
      error_ = "no print dialog can be shown here";
      return nullptr;
    }
    // The dialog lists the server's printers through requests of its own,
    // which would wait on a silent server for minutes.
    if (silent_) {
      error_ = std::string("no print dialog: ") + kNoAnswer;
      return nullptr;
    }
    const PrintDialogRequest request{state.lastDestination, state.orientation,
                                     std::max(1, state.copies)};
    PrintDialogChoice choice;
    std::string why;
    if (!dialog->Show(request, choice, why)) {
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
      error_ = "no printer was chosen";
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
                                           options_.answerMs);
  }

  CupsPrinterOptions options_;
  std::string error_;
  bool silent_ = false;  // the server did not answer the last lookup
};

}  // namespace

std::unique_ptr<PrinterService> CupsCreatePrinterService(const CupsPrinterOptions& options) {
  return std::make_unique<CupsPrinterService>(options);
}
