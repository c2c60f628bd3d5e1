#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstddef>
#include <stdexcept>
#include <string>

namespace orvalis {

// A name given for an output that cannot be one (a folder, a socket, a block device, a
// folder that does not exist): bad input, found before any work is done.
class BadOutput : public std::invalid_argument {
public:
  using std::invalid_argument::invalid_argument;
};

// What an output name on a command line stands for. An existing character device or FIFO
// (/dev/null, a pipe to a player) is written in place; any other name is a file that is
// created or replaced. Symbolic links are followed by the system, as for any file a program
// opens, so its protection of links in shared folders holds; the target is replaced and the
// link kept.
struct OutputTarget {
  std::string name;     // as given, for messages
  std::string path;     // what is written or replaced: absolute, links resolved
  bool inPlace = false; // a character device or FIFO
  bool characterDevice = false;
  bool exists = false;
  dev_t device = 0; // of an existing target
  ino_t inode = 0;
  // Once non-zero (set by a signal handler, on any thread), a write gives up instead of
  // going on or waiting for a slow reader.
  const std::atomic<int>* stop = nullptr;
};

// Throws BadOutput for a folder, a socket, a block device, a loop of links, a folder that
// cannot be reached, a link the system does not let this user follow or a file this user
// may not write; std::runtime_error for a file without a write permission bit, which is
// kept.
OutputTarget ResolveOutput(const std::string& name);

// Whether two targets are one file: the same device and inode, or the same resolved path.
// Two outputs to one character device are not: each writes as it would alone.
bool SameOutput(const OutputTarget& a, const OutputTarget& b);

// An output being written. A target written in place is opened as it is (a FIFO waits for
// its reader). Any other target gets a temporary file beside it that Commit renames over
// it; a replaced file's permission bits are kept. On Linux that file has no name while it
// is written, where the filesystem allows, so that even a killed run leaves nothing;
// Close gives it an unpredictable name, as any other system's temporary file has from the
// start (created exclusively). Until Commit the destructor removes the temporary file, so
// a failed or interrupted run never leaves half a file under the name asked for.
class OutputFile {
public:
  // Throws BadOutput when the file cannot be created or opened, std::runtime_error when
  // the wait for a FIFO's reader is interrupted by a signal.
  explicit OutputFile(OutputTarget target);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  int Descriptor() const { return fd_; }
  bool Seekable() const { return seekable_; }
  const std::string& Name() const { return target_.name; }

  // Writes all the bytes. Returns false on failure (a full disk, a reader gone, a signal)
  // and keeps the first error for Commit and ErrorText.
  [[nodiscard]] bool Write(const void* data, size_t bytes);
  bool Failed() const { return error_ != 0; }
  // "cannot write NAME: REASON" for the first failed write.
  std::string ErrorText() const;

  // Closes the file. Throws std::runtime_error naming the file when a write failed or the
  // file cannot be finished.
  void Close();
  // Closes the file if open and renames a temporary file into place. Throws as Close does,
  // or when the file cannot be put in place.
  void Commit();

private:
  OutputTarget target_;
  std::string temporary_; // empty when written in place
  int fd_ = -1;
  bool seekable_ = false;
  int error_ = 0;        // errno of the first failed write
  bool unnamed_ = false; // a file without a name yet (O_TMPFILE), until Close
  bool committed_ = false;
};

} // namespace orvalis
