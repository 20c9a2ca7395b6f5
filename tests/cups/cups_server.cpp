// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/cups/cups_server.h"

#include <cups/cups.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

using test_support::RunCommand;
using test_support::WriteFile;
namespace fs = std::filesystem;

namespace {

// A PDF printer on US Letter and A4 whose printable area leaves a quarter
// inch at the sides and half an inch at the top and bottom (IMAGEABLE marks
// the areas); the PDF goes to the device as it comes, through no filter.
constexpr const char* kPpd = R"ppd(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "ZKTEST.PPD"
*Manufacturer: "Zentrik Tests"
*Product: "(Test PDF Printer)"
*ModelName: "Zentrik Test PDF Printer"
*ShortNickName: "Zentrik Test PDF Printer"
*NickName: "Zentrik Test PDF Printer"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: True
*DefaultColorSpace: RGB
*FileSystem: False
*Throughput: "1"
*LandscapeOrientation: Plus90
*TTRasterizer: Type42
*cupsFilter: "application/pdf 0 -"
*OpenUI *PageSize/Media Size: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: Letter
*PageSize Letter/US Letter: "<</PageSize[612 792]/ImagingBBox null>>setpagedevice"
*PageSize A4/A4: "<</PageSize[595 842]/ImagingBBox null>>setpagedevice"
*CloseUI: *PageSize
*OpenUI *PageRegion: PickOne
*OrderDependency: 10 AnySetup *PageRegion
*DefaultPageRegion: Letter
*PageRegion Letter/US Letter: "<</PageSize[612 792]/ImagingBBox null>>setpagedevice"
*PageRegion A4/A4: "<</PageSize[595 842]/ImagingBBox null>>setpagedevice"
*CloseUI: *PageRegion
*DefaultImageableArea: Letter
*ImageableArea Letter/US Letter: "LETTER"
*ImageableArea A4/A4: "A4"
*DefaultPaperDimension: Letter
*PaperDimension Letter/US Letter: "612 792"
*PaperDimension A4/A4: "595 842"
)ppd";

// AddQueue's lpadmin needs no password because nothing here asks for one. JobPrivateValues none
// keeps titles and other job attributes readable for Jobs and JobAttribute, and PreserveJobFiles
// keeps the documents DocumentOf points to. The Listen line depends on the temporary directory, so
// Start appends it.
constexpr const char* kCupsdConf = R"(LogLevel warn
Browsing No
WebInterface No
DefaultAuthType None
PreserveJobFiles Yes
PreserveJobHistory Yes
MaxJobs 0
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  JobPrivateAccess all
  JobPrivateValues none
  SubscriptionPrivateAccess all
  SubscriptionPrivateValues none
  <Limit All>
    Order allow,deny
    Allow all
  </Limit>
</Policy>
)";

// True once something listens on path. The kernel completes the connection by itself, so this says
// nothing about whether the server answers requests.
bool CanConnect(const std::string& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The structure starts zeroed and its last byte is left out of the copy, so the path always ends
  // in a zero.
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return ok;
}

// The CUPS administration tools live in /usr/sbin, which an ordinary user's
// PATH often leaves out; a bare name is looked up there first.
std::string AdminTool(const std::string& program) {
  if (program.find('/') != std::string::npos) return program;
  const std::string sbin = "/usr/sbin/" + program;
  return ::access(sbin.c_str(), X_OK) == 0 ? sbin : program;
}

}  // namespace

void UseCupsServer(const std::string& socket) {
  ::setenv("CUPS_SERVER", socket.c_str(), 1);
  cupsSetServer(socket.c_str());  // libcups keeps the server it found first
}

CupsServer::CupsServer() = default;

// The body runs before dir_ is destroyed, so the server has ended by the time its directory object
// goes.
CupsServer::~CupsServer() { Stop(); }

// Call it with no server running, since the fork overwrites pid_. The environment changes only
// after cupsd accepts a connection, so a failed start leaves the previous server in use.
bool CupsServer::Start(std::string& error) {
  const fs::path root = dir_.Path();
  // As root the server hands the spool to the user lp: let it pass.
  ::chmod(root.c_str(), 0755);
  // Folders that exist already are left as they are, which lets Restart find its spool and state
  // again.
  for (const char* sub : {"spool", "spool/tmp", "cache", "state", "log", "ppd", "home"})
    fs::create_directories(root / sub);
  socket_ = (root / "cups.sock").string();
  // The path needs room for its closing zero: with Linux's 108-byte sun_path, 107 characters fit
  // and 108 are refused.
  if (socket_.size() >= sizeof(sockaddr_un{}.sun_path)) {
    error = "the temporary directory's path is too long for a socket: " + socket_;
    return false;
  }
  std::string files = "ServerRoot " + root.string() + "\nRequestRoot " + (root / "spool").string() +
                      "\nTempDir " + (root / "spool/tmp").string() + "\nCacheDir " +
                      (root / "cache").string() + "\nStateDir " + (root / "state").string() +
                      "\nErrorLog " + (root / "log/error_log").string() + "\nAccessLog " +
                      (root / "log/access_log").string() + "\nPageLog " +
                      (root / "log/page_log").string() +
                      "\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\nFileDevice Yes\n";
  if (::geteuid() == 0) {
    files += "SystemGroup root\n";
  } else {
    // Unprivileged, the server runs as this user and never changes to another.
    const passwd* user = ::getpwuid(::geteuid());
    const group* grp = ::getgrgid(::getegid());
    if (user == nullptr || grp == nullptr) {
      error = "this user has no name";
      return false;
    }
    files += std::string("User ") + user->pw_name + "\nGroup " + grp->gr_name + "\nSystemGroup " +
             grp->gr_name + "\n";
  }
  if (!WriteFile(root / "cups-files.conf", files) ||
      !WriteFile(root / "cupsd.conf", std::string(kCupsdConf) + "Listen " + socket_ + "\n")) {
    error = "cannot write the server's configuration";
    return false;
  }

  // Made before the fork, so that the child allocates no memory for them between fork and exec.
  const std::string conf = (root / "cupsd.conf").string(),
                    filesConf = (root / "cups-files.conf").string();
  // The parent-death signal set in the child is sent when the thread that forked ends, not only
  // the whole process, so call Start from a thread that outlives the server.
  pid_ = ::fork();
  if (pid_ < 0) {
    error = "cannot start cupsd";
    return false;
  }
  if (pid_ == 0) {
    // The server goes when the test program goes, however it ends, and
    // holds none of its output pipes. It runs in a session of its own, so
    // that no signal meant for the test's process group reaches it: above
    // all, a group left without its parent's shell while a member is
    // stopped gets SIGHUP and SIGCONT from the kernel, which would wake a
    // server a test stopped (and make it reload, closing its socket).
    ::setsid();
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    const int null = ::open("/dev/null", O_RDWR);
    if (null >= 0) {
      ::dup2(null, 0);
      ::dup2(null, 1);
      ::dup2(null, 2);
    }
    ::execl("/usr/sbin/cupsd", "cupsd", "-f", "-c", conf.c_str(), "-s", filesConf.c_str(),
            static_cast<char*>(nullptr));
    // Reached only when execl fails. _exit skips the test program's exit handlers and stdio
    // buffers, copied by the fork; the loop below sees the child's end and reports it.
    _exit(127);
  }
  // At most 200 tries 25 ms apart, about five seconds. A socket file left by a killed server
  // refuses connections, so it does not pass for the new one.
  for (int i = 0; i < 200 && !CanConnect(socket_); ++i) {
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      // The child is reaped and its number may be given to another process, so it must not be
      // signalled again.
      pid_ = -1;
      error = "cupsd ended at once; see " + (root / "log/error_log").string();
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  if (!CanConnect(socket_)) {
    Stop();
    error = "cupsd did not listen on " + socket_;
    return false;
  }
  // The last server started wins: a test that starts a second one has to call UseCupsServer with
  // the first one's socket afterwards.
  UseCupsServer(socket_);
  ::setenv("HOME", (root / "home").c_str(), 1);
  ::unsetenv("LPDEST");
  ::unsetenv("PRINTER");
  return true;
}

// Asks with SIGTERM, polls for about five seconds, then forces the end with SIGKILL. A server held
// by SIGSTOP cannot act on the SIGTERM, so it takes the whole wait and the SIGKILL. CUPS_SERVER
// keeps naming the stopped server's socket.
void CupsServer::Stop() {
  // Makes a second call harmless, and keeps -1 away from kill, which would signal every process
  // this user may signal.
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  int status = 0;
  for (int i = 0; i < 200; ++i) {
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  ::kill(pid_, SIGKILL);
  ::waitpid(pid_, &status, 0);
  pid_ = -1;
}

bool CupsServer::Restart(std::string& error) {
  Stop();
  return Start(error);
}

// After SIGKILL pid_ stays set, and Running stays true, until Stop reaps the process.
bool CupsServer::Signal(int sig) const { return pid_ > 0 && ::kill(pid_, sig) == 0; }

// Fills in a copy of kPpd, writes it to the ppd folder and hands it to lpadmin. The default is set
// by a second call; when that one fails, the queue itself remains.
bool CupsServer::AddQueue(const std::string& name, bool makeDefault, std::string& error,
                          bool margins, const std::string& paper,
                          const std::vector<std::string>& options) {
  std::string ppd = kPpd;
  // Replaces the first occurrence only, and mark must be present, or replace throws. The quotes in
  // the area marks matter: a bare A4 stands earlier, in the PageSize lines.
  auto fill = [&](const std::string& mark, const std::string& text) {
    ppd.replace(ppd.find(mark), mark.size(), text);
  };
  // In points, left, bottom, right, top: 18 is a quarter inch and 36 half an inch, so Letter ends
  // at 612 - 18 = 594 and 792 - 36 = 756.
  fill("\"LETTER\"", margins ? "\"18 36 594 756\"" : "\"0 0 612 792\"");
  fill("\"A4\"", margins ? "\"18 36 577 806\"" : "\"0 0 595 842\"");
  // All four defaults must name the same paper: for A4, "*DefaultPageSize: Letter" becomes
  // "*DefaultPageSize: A4", and so on.
  for (const char* choice : {"PageSize", "PageRegion", "ImageableArea", "PaperDimension"})
    fill(std::string("*Default") + choice + ": Letter", std::string("*Default") + choice + ": " + paper);
  const std::string ppdFile = (dir_.Path() / "ppd" / (name + ".ppd")).string();
  if (!WriteFile(ppdFile, ppd)) {
    error = "cannot write " + ppdFile;
    return false;
  }
  // -E has to follow -p: there it enables the queue and lets it accept jobs, while before it
  // lpadmin takes it as a demand for encryption.
  std::vector<std::string> args = {"-p", name, "-E", "-v", "file:///dev/null", "-P", ppdFile};
  for (const std::string& option : options) args.insert(args.end(), {"-o", option});
  auto r = RunCommand(AdminTool("lpadmin"), args);
  if (r.exitStatus != 0) {
    error = "lpadmin: " + r.err;
    return false;
  }
  if (makeDefault) {
    r = RunCommand(AdminTool("lpadmin"), {"-d", name});
    if (r.exitStatus != 0) {
      error = "lpadmin -d: " + r.err;
      return false;
    }
  }
  return true;
}

bool CupsServer::RemoveQueue(const std::string& name) {
  return RunCommand(AdminTool("lpadmin"), {"-x", name}).exitStatus == 0;
}

bool CupsServer::Run(const std::string& program, const std::vector<std::string>& args) {
  return RunCommand(AdminTool(program), args).exitStatus == 0;
}

// Asks for the jobs of all users on all queues. A failed request gives an empty list, just as a
// server without jobs does.
std::vector<CupsServer::Job> CupsServer::Jobs() const {
  std::vector<Job> result;
  cups_job_t* jobs = nullptr;
  const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nullptr, 0, CUPS_WHICHJOBS_ALL);
  for (int i = 0; i < count; ++i)
    result.push_back({jobs[i].id, jobs[i].title ? jobs[i].title : "",
                      jobs[i].dest ? jobs[i].dest : "", int(jobs[i].state)});
  // The titles and names belong to this array; the result holds its own copies by now.
  cupsFreeJobs(count, jobs);
  return result;
}

bool CupsServer::WaitUntilIdle(double seconds) const {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    bool busy = false;
    // States below stopped (6) are pending 3, held 4 and processing 5, so a held job keeps the
    // wait going, while stopped, cancelled, aborted and completed ones do not.
    for (const Job& job : Jobs()) busy = busy || job.state < IPP_JSTATE_STOPPED;
    if (!busy) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

// Job 42 gives "d00042-001", 001 being its first document. Only the path is built; whether the
// file exists is not checked.
std::string CupsServer::DocumentOf(int jobId) const {
  char name[32];
  std::snprintf(name, sizeof name, "d%05d-001", jobId);
  return (dir_.Path() / "spool" / name).string();
}

std::string CupsServer::JobAttribute(int jobId, const std::string& name) const {
  ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
  char uri[256];
  // The host in the URI only names the job; the request travels over the default connection, to
  // the server UseCupsServer chose.
  std::snprintf(uri, sizeof uri, "ipp://localhost/jobs/%d", jobId);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "all");
  std::string value;
  // cupsDoRequest frees the request itself, so only the response is deleted here.
  if (ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/")) {
    // IPP_TAG_ZERO matches an attribute of any type. The attribute belongs to the response, so its
    // text is copied out before ippDelete; text past 1023 characters is cut.
    if (ipp_attribute_t* attr = ippFindAttribute(response, name.c_str(), IPP_TAG_ZERO)) {
      char text[1024];
      ippAttributeString(attr, text, sizeof text);
      value = text;
    }
    ippDelete(response);
  }
  return value;
}

int PdfPageCount(const std::string& pdf) {
  auto r = RunCommand("pdfinfo", {pdf});
  if (r.exitStatus != 0) return -1;
  const auto at = r.out.find("Pages:");
  // The 6 skips "Pages:" itself, and atoi passes over the blanks that follow: "Pages:    3" gives
  // 3.
  return at == std::string::npos ? -1 : std::atoi(r.out.c_str() + at + 6);
}

std::string PdfText(const std::string& pdf) {
  // The final "-" sends the text to standard output, where RunCommand collects it; -raw keeps it
  // in the order the PDF draws it.
  return RunCommand("pdftotext", {"-raw", "-enc", "UTF-8", pdf, "-"}).out;
}
