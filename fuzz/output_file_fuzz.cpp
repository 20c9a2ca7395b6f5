// SPDX-License-Identifier: GPL-3.0-or-later
// Output files under injected faults: the input picks the old file (none,
// or some bytes), the writes (their sizes, some of them past the buffer),
// one failure of a file call (which call, its nth time, the errno or a
// short write) and a file system with or without unnamed files. After the
// commit the target is the whole new content when the commit said so, and
// the old file (or none) otherwise, with a message naming it; nothing else
// is left in the folder either way.
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <fuzzer/FuzzedDataProvider.h>
#include <sstream>
#include <string>
#include <vector>

#include "platform/files/file_faults.h"
#include "platform/files/output_file.h"

namespace {

std::string g_dir;  // the folder of the target, made at start

[[noreturn]] void Fault() { std::abort(); }

bool Read(const std::string& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream text;
  text << in.rdbuf();
  bytes = text.str();
  return true;
}

std::vector<std::string> Leaves() {
  std::vector<std::string> leaves;
  DIR* d = ::opendir(g_dir.c_str());
  if (d == nullptr) Fault();
  while (const dirent* e = ::readdir(d))
    if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") leaves.push_back(e->d_name);
  ::closedir(d);
  return leaves;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp") +
                        "/zentrik-output-fuzz-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) Fault();
  g_dir = pattern;
  std::atexit([] {
    for (const std::string& leaf : Leaves()) ::unlink((g_dir + "/" + leaf).c_str());
    ::rmdir(g_dir.c_str());
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  const std::string target = g_dir + "/out.dat";
  for (const std::string& leaf : Leaves()) ::unlink((g_dir + "/" + leaf).c_str());

  const bool oldExists = input.ConsumeBool();
  const std::string old = oldExists ? input.ConsumeRandomLengthString(64) : std::string();
  if (oldExists) {
    std::ofstream(target, std::ios::binary) << old;
  }
  const FileCall call = input.PickValueInArray(
      {FileCall::Open, FileCall::Write, FileCall::Fsync, FileCall::Link, FileCall::Rename});
  const int nth = input.ConsumeIntegralInRange(0, 4);
  // An interruption only once: one on every call would be retried for ever.
  const int error = nth > 0 ? input.PickValueInArray({ENOSPC, EIO, EACCES, EDQUOT, EINTR, FileFault::kShort})
                            : input.PickValueInArray({ENOSPC, EIO, EACCES, EDQUOT, FileFault::kShort});
  const bool faulty = input.ConsumeBool();
  const bool unnamed = input.ConsumeBool();

  std::string written;
  std::string message;
  bool committed = false;
  {
    FileFaultPlan plan(faulty ? std::vector<FileFault>{{call, nth, error}} : std::vector<FileFault>{},
                       unnamed);
    OutputFile file;
    if (file.Open(target, message)) {
      const int writes = input.ConsumeIntegralInRange(0, 6);
      for (int w = 0; w < writes; ++w) {
        // Now and then a write past the buffer, written through at once.
        const size_t length = input.ConsumeBool() ? input.ConsumeIntegralInRange<size_t>(0, 300)
                                                  : input.ConsumeIntegralInRange<size_t>(60000, 140000);
        const char fill = char('a' + w);
        const std::string bytes(length, fill);
        file.Write(bytes);
        written += bytes;
      }
      committed = file.Commit(message);
    }
  }
  std::string now;
  const bool exists = Read(target, now);
  if (committed) {
    if (!exists || now != written) Fault();
  } else {
    if (message.find("\"" + target + "\"") == std::string::npos) Fault();
    if (exists != oldExists || (exists && now != old)) Fault();
  }
  // Only the target stays in the folder: no temporary file, no lock.
  const std::vector<std::string> leaves = Leaves();
  if (leaves.size() > 1 || (leaves.size() == 1 && leaves[0] != "out.dat")) Fault();
  return 0;
}
