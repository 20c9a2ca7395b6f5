// SPDX-License-Identifier: GPL-3.0-or-later
// The printer service over CUPS and Qt's printing support.
//
// Implements: the default destination as a profile entry (libcups, so
// CUPS_SERVER, lpoptions and LPDEST/PRINTER count as for every CUPS
// client); opening a destination with its page size and printable area (Qt's
// printer information, at a resolution that keeps a page within signed
// 16-bit units); the job escapes: STARTDOC creates the job at the server,
// pages are drawn into a PDF spooled to a temporary file, ENDDOC sends it as
// the job's one document, and a job abandoned before that is cancelled at
// the server, and one this process leaves by a kill or a crash is cancelled by
// the job's keeper (a child process that waits for this one to end); the
// job's state is checked at every page, so a job cancelled from outside or a
// printer removed stops the job; every request on a connection of its own
// whose waits end after kAnswerMs without an answer ("the print server does
// not answer"), run off the calling thread while the application's events are
// processed, so the windows paint and take input meanwhile, and cut at once
// when the session ends (SIGTERM, SIGHUP, SIGINT), so the program ends
// promptly and leaves its job to the keeper; the system print dialog
// (QPrintDialog, which offers a PDF file too) when a QApplication runs on a
// display, its file choice written through an OutputFile (the old file or
// a whole new one; a target that is no regular file refused), never opened
// when the server did not answer the last request (Qt's own requests would
// wait on it far longer).
// Does not implement: copies, collation, duplex or colour options of the
// printer (the program prints its own copies), the abort procedure while
// the document is sent (it is sent whole or not at all), printing to a file
// without the dialog.
#include <cups/cups.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryFile>
#include <QThread>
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

#include "platform/dc/app.h"
#include "platform/files/output_file.h"
#include "platform/dc/page_output.h"
#include "platform/print/printer.h"
#include "platform/qt/dc/pdf_document.h"
#include "platform/qt/dc/quiet_startup.h"
#include "platform/qt/dc/qt_dc.h"
#include "platform/dc/recording.h"
#include "platform/window/session.h"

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

// How long the server may stay silent in any one wait before its request
// fails: a stopped server (SIGSTOP) still accepts connections, and libcups
// alone would wait on it for a minute.
constexpr int kAnswerMs = 5000;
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
// bounded by kAnswerMs. Its errors are read on the thread that used it
// (libcups keeps the last error per thread).
class ServerConnection {
 public:
  // cuttable: the session's end cuts it (the one request that is not, the
  // cancel of a job no keeper stands by, runs to its bound).
  explicit ServerConnection(bool cuttable = true) {
    http_ = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                         kAnswerMs, nullptr);
    if (http_ != nullptr) {
      httpSetTimeout(http_, kAnswerMs / 1000.0, [](http_t*, void*) { return 0; }, nullptr);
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
// On the GUI thread of an application the application's events are
// processed meanwhile, so the windows paint and take input (what they take
// reaches the program's queue, as always). Once the session has ended
// (EndSessionSignal), every connection is cut and the work fails at once.
template <class T>
T Await(const std::function<T()>& work) {
  QCoreApplication* app = QCoreApplication::instance();
  const bool events = app != nullptr && QThread::currentThread() == app->thread();
  std::future<T> done = std::async(std::launch::async, work);
  while (done.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
    if (EndSessionSignal() != 0) Connections().CutAll();
    if (events) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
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
Answer<int> JobState(int jobId) {
  ServerConnection server;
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
bool CancelJob(const std::string& printer, int jobId, bool cuttable) {
  ServerConnection server(cuttable);
  if (server.get() == nullptr) return false;
  if (cupsCancelJob2(server.get(), printer.c_str(), jobId, 0) == IPP_STATUS_OK) return true;
  return server.Answered();
}

class CupsPrinterDc : public PrinterDc {
 public:
  // fixed: the layout's orientation was chosen in the print dialog or is
  // the only one the destination allows.
  CupsPrinterDc(Sink sink, const QPageLayout& layout, int dpi, bool fixed)
      : sink_(std::move(sink)), layout_(layout), dpi_(dpi), orientationFixed_(fixed) {
    Measure();
  }

  PageOrientation RequestOrientation(PageOrientation wanted) override {
    if (!orientationFixed_ && state_ == State::Idle) {
      layout_.setOrientation(wanted == PageOrientation::Landscape ? QPageLayout::Landscape
                                                                  : QPageLayout::Portrait);
      Measure();
    }
    return layout_.orientation() == QPageLayout::Landscape ? PageOrientation::Landscape
                                                           : PageOrientation::Portrait;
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
      const std::string media = layout_.pageSize().key().toStdString();
      // The orientation the pages are drawn in (3 portrait, 4 landscape).
      const char* orientation = layout_.orientation() == QPageLayout::Landscape ? "4" : "3";
      const Answer<int> created = Await<Answer<int>>([&] {
        ServerConnection server;
        Answer<int> answer;
        cups_option_t* options = nullptr;
        int count = cupsAddOption("media", media.c_str(), 0, &options);
        count = cupsAddOption("orientation-requested", orientation, count, &options);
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
      const int jobId = jobId_;
      const Answer<int> state = Await<Answer<int>>([jobId] { return JobState(jobId); });
      if (state.value == 0) return Fail(SpError, "the job's printer: " + state.trouble);
      if (state.value >= IPP_JSTATE_CANCELED)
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

  // The page's size in device units from the layout.
  void Measure() {
    const QRect paint = layout_.paintRectPixels(dpi_);
    width_ = paint.width();
    height_ = paint.height();
    measure_.reset();
  }

  int Fail(int result, std::string why) {
    error_ = std::move(why);
    lastResult_ = result;
    if (state_ == State::Started || state_ == State::Idle) state_ = State::Failed;
    return result;
  }

  // Sends the spooled PDF as the job's one document, on a connection of its
  // own; empty when the server has it all, else why not.
  std::string SendDocument() {
    std::string printer, instance;
    SplitDestination(sink_.destination, printer, instance);
    if (!spool_->seek(0)) return "cannot read the spooled job";
    ServerConnection server;
    if (server.get() == nullptr) return server.Trouble();
    if (cupsStartDocument(server.get(), printer.c_str(), jobId_, title_.c_str(), CUPS_FORMAT_PDF,
                          1) != HTTP_STATUS_CONTINUE)
      return server.Trouble();
    char buffer[65536];
    for (;;) {
      const qint64 got = spool_->read(buffer, sizeof buffer);
      if (got < 0) {
        cupsFinishDocument(server.get(), printer.c_str());
        return "cannot read the spooled job";
      }
      if (got == 0) break;
      if (cupsWriteRequestData(server.get(), buffer, size_t(got)) != HTTP_STATUS_CONTINUE) {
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
    dc_.reset();
    if (painter_.isActive()) painter_.end();
    writer_.reset();
    fileDevice_.reset();
    file_.reset();  // an uncommitted file is discarded
    spool_.reset();
    if (jobId_ != 0) {
      std::string printer, instance;
      SplitDestination(sink_.destination, printer, instance);
      const int jobId = jobId_;
      // After the session's end a keeper standing by cancels the job, and
      // this process does not wait on the server for it.
      const bool cuttable = keeper_ && keeper_->StandsBy();
      const bool cancelled = Await<bool>([&] { return CancelJob(printer, jobId, cuttable); });
      // Not taken (the server went away or the session ended): the keeper
      // cancels it, trying again while the server cannot be reached.
      if (keeper_) keeper_->Settle(cancelled);
      keeper_.reset();
      jobId_ = 0;
    }
    state_ = State::Ended;
  }

  Sink sink_;
  QPageLayout layout_;
  int dpi_;
  bool orientationFixed_ = false;
  int width_ = 0, height_ = 0;
  AbortProc abort_ = nullptr;
  State state_ = State::Idle;
  int lastResult_ = SpError;
  std::string title_;
  std::string error_;
  int jobId_ = 0;                         // the job at the server until it has it whole
  std::unique_ptr<JobKeeper> keeper_;      // while jobId_ is not 0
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
    const Answer<std::string> found = Await<Answer<std::string>>([] {
      ServerConnection server;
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
    std::string name, instance;
    SplitDestination(device, name, instance);
    const std::string full = device;
    int defaultOrientation = 0;  // the queue's orientation-requested-default; 0: none
    // A request of its own: libcups's lookup by name retries a silent
    // server far beyond any one wait's bound.
    const Answer<bool> found = Await<Answer<bool>>([&] {
      ServerConnection server;
      Answer<bool> answer;
      if (server.get() != nullptr) {
        char uri[1024];
        httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0,
                         "/printers/%s", name.c_str());
        ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                     cupsUser());
        static const char* const wanted[] = {"printer-name", "orientation-requested-default"};
        ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2,
                      nullptr, wanted);
        if (ipp_t* response = cupsDoRequest(server.get(), request, "/")) {
          answer.value = cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE;
          if (ipp_attribute_t* attr =
                  ippFindAttribute(response, "orientation-requested-default", IPP_TAG_ENUM))
            defaultOrientation = ippGetInteger(attr, 0);
          ippDelete(response);
        }
      }
      if (answer.value) return answer;
      answer.silent = server.Silent();
      answer.trouble = server.Answered()
                           ? "there is no printer named " + full
                           : "cannot open the printer " + full + ": " + server.Trouble();
      return answer;
    });
    silent_ = found.silent;
    if (!found.value) {
      error_ = found.trouble;
      return nullptr;
    }
    // A destination whose defaults name an orientation prints only in it.
    std::optional<QPageLayout::Orientation> forced;
    if (defaultOrientation == 3 || defaultOrientation == 6) forced = QPageLayout::Portrait;
    if (defaultOrientation == 4 || defaultOrientation == 5) forced = QPageLayout::Landscape;
    QPageLayout layout = LayoutOf(QString::fromStdString(name));
    if (forced) layout.setOrientation(*forced);
    return Open(Sink{device, {}}, layout, forced.has_value());
  }

  std::unique_ptr<PrinterDc> PrintDialog(PrintDialogState& state) override {
    error_.clear();
    if (!options_.dialog || !DisplayAvailable() ||
        qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
      error_ = "no print dialog can be shown here";
      return nullptr;
    }
    // The dialog lists the server's printers through Qt's own requests,
    // which would wait on a silent server for minutes.
    if (silent_) {
      error_ = std::string("no print dialog: ") + kNoAnswer;
      return nullptr;
    }
    QPrinter printer(QPrinter::HighResolution);
    if (!state.lastDestination.empty())
      printer.setPrinterName(QString::fromStdString(state.lastDestination));
    printer.setCopyCount(std::max(1, state.copies));
    printer.setPageOrientation(state.orientation == PageOrientation::Landscape
                                   ? QPageLayout::Landscape
                                   : QPageLayout::Portrait);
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
      return Open(Sink{{}, printer.outputFileName().toStdString()}, layout, true);
    }
    const std::string name = printer.printerName().toStdString();
    if (name.empty()) {
      error_ = "no printer was chosen";
      return nullptr;
    }
    state.lastDestination = name;
    return Open(Sink{name, {}}, layout, true);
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

  std::unique_ptr<PrinterDc> Open(Sink sink, QPageLayout layout, bool orientationFixed = false) {
    if (!layout.isValid())
      layout = QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF());
    layout = WithDefaultMargins(layout);
    return std::make_unique<CupsPrinterDc>(std::move(sink), layout,
                                           FittingDpi(layout, options_.dpi), orientationFixed);
  }

  // A destination that reaches the whole sheet (a PDF file, a printer that
  // reports no margins) gets the printable area --print-to gives a file:
  // the sheet less the default margin on every side.
  static QPageLayout WithDefaultMargins(QPageLayout layout) {
    layout.setUnits(QPageLayout::Point);
    const QMarginsF m = layout.margins();
    if (m.left() > 0 || m.top() > 0 || m.right() > 0 || m.bottom() > 0) return layout;
    const double points = PageOutputOptions::DefaultMarginInches * 72;
    layout.setMargins(QMarginsF(points, points, points, points));
    return layout;
  }

  CupsPrinterOptions options_;
  std::string error_;
  bool silent_ = false;  // the server did not answer the last lookup
};

}  // namespace

std::unique_ptr<PrinterService> QtCreateCupsPrinterService(const CupsPrinterOptions& options) {
  StartQtGuiOffscreen();  // without a window, the job draws through Qt Gui alone
  return std::make_unique<CupsPrinterService>(options);
}
