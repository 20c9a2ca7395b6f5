// SPDX-License-Identifier: GPL-3.0-or-later
// Output files that are always either the old file or a whole new one.
//
// An OutputFile stands for one target path. Open checks the target and makes
// an unnamed temporary file in the target's directory (O_TMPFILE; a hidden
// named one where the file system lacks it); Write appends bytes to it;
// Commit flushes it to the disk and only then links it in place of the
// target. Any failure before the commit (a short write, a full disk, a failed
// fsync) leaves the target as it was; a process killed before the commit
// leaves nothing behind (a hidden file, held under an flock while it is
// written, stays only until the next file is made in its folder). The
// object's destructor discards an uncommitted file.
//
// Targets:
// - missing: created, with mode 0666 less the umask;
// - a regular file: replaced; the new file keeps its mode (and its owner,
//   where permitted);
// - a symbolic link to a regular file: the file it points at is replaced,
//   the link stays;
// - anything else (a directory, FIFO, device or socket, a link to one, a
//   dangling or looping link): refused at Open, nothing touched.
//
// Messages have the form: cannot write "NAME": CAUSE, where NAME is the path
// as the caller gave it and CAUSE the system's own words (strerror).
//
// The calls that make, write, sync and place the file go through the table of
// platform/files/file_calls.h, where tests put their failures.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  OutputFile(OutputFile&& other) noexcept;
  OutputFile& operator=(OutputFile&& other) noexcept;

  // Prepares to replace path. False with error filled when the target is
  // refused or no temporary file can be made; nothing is touched then.
  bool Open(const std::string& path, std::string& error);

  // Points the file at another target before the commit, with the same
  // checks as Open (for a name known only once the content is written). A
  // target on another file system gets the bytes written so far copied into
  // a temporary file beside it. False with error filled when refused; the
  // file stays aimed at its old target then.
  bool Retarget(const std::string& path, std::string& error);

  // Appends bytes (buffered). The first failure is kept (sticky) and reported by
  // Commit; later writes do nothing. False once failed.
  bool Write(const void* data, std::size_t size);
  bool Write(std::string_view data) { return Write(data.data(), data.size()); }

  // Flushes the written bytes to the disk, so that the commit can only fail
  // at the link; nothing to do when nothing was written since the last
  // time. False with error filled when any write or the flush failed (the
  // file stays open and uncommitted; Commit then fails too).
  bool Prepare(std::string& error);

  // Flushes the written bytes to the disk (unless Prepare did) and puts them
  // in place of the target. False with error filled when any write, the flush or the link
  // failed; the target is then as it was.
  bool Commit(std::string& error);

  // For files put in place together (a set of pages): flushes the written
  // bytes to the disk (unless Prepare did) and gives them the name leaf in
  // the target's directory (replacing what is there), without touching the
  // target; the object is done with then. Returns the staged path, empty
  // with error filled on failure (nothing is left then). The caller renames
  // the staged path over Target() and removes it when it gives up.
  std::string Stage(const std::string& leaf, std::string& error);

  // Drops the written bytes; the target stays as it was.
  void Discard();

  bool IsOpen() const { return fd_ >= 0; }
  bool Failed() const { return errno_ != 0; }
  // The path as given to Open.
  const std::string& Name() const { return name_; }
  // The file replaced: Name() with symbolic links followed.
  const std::string& Target() const { return target_; }

 private:
  bool CheckTarget(const std::string& path, std::string& error);
  // Where the temporary file is on another file system than the target's
  // directory (a link or rename cannot cross), copies what it holds into a
  // new one there. False with error filled when no file can be made there.
  bool MoveBesideTarget(std::string& error);
  bool Flush();
  // Writes size bytes at p to the file, past short writes; false, with the
  // cause kept, on the first failure (or one kept before).
  bool WriteAll(const char* p, std::size_t size);

  std::string name_;      // as given
  std::string target_;    // the file written (symbolic links followed)
  std::string tempName_;  // the named temporary file; empty for an unnamed one
  int fd_ = -1;
  int errno_ = 0;         // first write failure
  bool replaces_ = false; // the target exists
  bool prepared_ = false; // flushed and synced, nothing written since
  unsigned mode_ = 0;     // the replaced file's permission bits
  unsigned uid_ = 0, gid_ = 0;
  std::string buffer_;    // bytes not yet written to fd_
};

// What a file of st_mode mode that is not a regular file is, for messages
// ("it is a directory").
const char* FileKindText(unsigned mode);

// Writes data as path's whole new content through an OutputFile.
bool ReplaceFileContents(const std::string& path, std::string_view data, std::string& error);
