// SPDX-License-Identifier: GPL-3.0-or-later
// A CUPS server of the tests' own: its configuration, spool and logs in a
// temporary directory, listening only on a unix socket there, reached
// through CUPS_SERVER. Its queues take PDF as it comes (a small PPD with a
// printable area inside the sheet) and keep every job's document in the
// spool. Runs as root and as an ordinary user (then as that user).
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

#include "tests/support/test_support.h"

class CupsServer {
 public:
  CupsServer();
  ~CupsServer();  // stops the server
  CupsServer(const CupsServer&) = delete;
  CupsServer& operator=(const CupsServer&) = delete;

  // Starts cupsd and sets this process's CUPS_SERVER to its socket (with
  // HOME in the temporary directory and LPDEST and PRINTER unset, so no
  // user's choice counts); children inherit it. False with error filled.
  bool Start(std::string& error);
  void Stop();
  // Stops the server as a system does (SIGTERM: it writes its jobs down) and
  // starts it again on the same folders, queues and jobs.
  bool Restart(std::string& error);
  bool Running() const { return pid_ > 0; }
  // Sends sig to cupsd (SIGSTOP, SIGCONT, SIGKILL; Stop reaps it after).
  bool Signal(int sig) const;

  // A queue printing to nowhere; makeDefault: the server's default;
  // margins: the printable area leaves a quarter inch at the sides and half
  // an inch at the top and bottom, else it is the whole sheet; paper: its
  // default paper, "Letter" or "A4"; options: its defaults as lpadmin -o
  // takes them ("orientation-requested-default=4").
  bool AddQueue(const std::string& name, bool makeDefault, std::string& error, bool margins = true,
                const std::string& paper = "Letter", const std::vector<std::string>& options = {});
  bool RemoveQueue(const std::string& name);
  // cupsdisable / cupsreject and their opposites.
  bool Run(const std::string& program, const std::vector<std::string>& args);

  struct Job {
    int id = 0;
    std::string title;
    std::string destination;
    int state = 0;  // IPP job-state: 3 pending .. 9 completed
  };
  // Every job the server knows, finished ones included.
  std::vector<Job> Jobs() const;
  // Waits (up to seconds) until no job is pending or processing.
  bool WaitUntilIdle(double seconds = 20) const;
  // The file the server keeps of a job's first document.
  std::string DocumentOf(int jobId) const;
  // A job's attribute as text ("media": "iso_a4_210x297mm"); empty when it
  // has none.
  std::string JobAttribute(int jobId, const std::string& name) const;

  const std::string& Socket() const { return socket_; }
  std::string Dir() const { return dir_.Path().string(); }

 private:
  test_support::TempDir dir_;
  std::string socket_;
  pid_t pid_ = -1;
};

// Makes socket the server of this process and of the children it starts.
void UseCupsServer(const std::string& socket);

// The number of pages of a PDF (pdfinfo), -1 when it cannot be read.
int PdfPageCount(const std::string& pdf);
// The PDF's text (pdftotext), page by page with form feeds between.
std::string PdfText(const std::string& pdf);
