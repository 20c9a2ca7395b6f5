// SPDX-License-Identifier: GPL-3.0-or-later
// zentrik_test_cups_server: the tests' CUPS server (cups_server.h) for tests
// and benchmarks in other languages. Starts a server with the queues named
// on the command line (the first one the default; "--no-default" first:
// none is), prints its socket on standard output, and stops the server when
// standard input closes.
#include <cstdio>
#include <iostream>
#include <string>

#include "tests/cups/cups_server.h"

int main(int argc, char** argv) {
  CupsServer server;
  std::string error;
  if (!server.Start(error)) {
    std::fprintf(stderr, "zentrik_test_cups_server: %s\n", error.c_str());
    return 1;
  }
  bool makeDefault = true;
  for (int i = 1; i < argc; ++i) {
    const std::string name = argv[i];
    if (name == "--no-default") {
      makeDefault = false;
      continue;
    }
    if (!server.AddQueue(name, makeDefault, error)) {
      std::fprintf(stderr, "zentrik_test_cups_server: %s\n", error.c_str());
      return 1;
    }
    makeDefault = false;
  }
  std::printf("%s\n", server.Socket().c_str());
  std::fflush(stdout);
  for (std::string line; std::getline(std::cin, line);) {
  }
  return 0;
}
