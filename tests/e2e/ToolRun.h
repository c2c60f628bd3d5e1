#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace orvalis::e2e {

// What a finished program left: its exit status (-1 when it did not exit normally) and what
// it wrote on its two output streams.
struct ToolResult {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs program with args, its output streams caught in files of scratch. With env the
// program sees only those "NAME=value" entries; otherwise it inherits this process's.
ToolResult RunTool(const std::string& program, const std::vector<std::string>& args,
                   const std::filesystem::path& scratch,
                   const std::optional<std::vector<std::string>>& env = std::nullopt);

// A program started as RunTool starts it, not yet waited for.
struct RunningTool {
#ifdef _WIN32
  void* process = nullptr; // its handle, closed by FinishTool
#else
  int pid = -1;
#endif
  std::string program;
  std::filesystem::path scratch;
  // What it has written on its error stream so far.
  std::string ErrorSoFar() const;
};
RunningTool StartTool(const std::string& program, const std::vector<std::string>& args,
                      const std::filesystem::path& scratch,
                      const std::optional<std::vector<std::string>>& env = std::nullopt);
ToolResult FinishTool(const RunningTool& tool);

#ifndef _WIN32
// A program left running while the test goes on, for tests that run several at once in one
// scratch folder: its output streams go to name.out and name.err there, it can be waited
// for with a time limit or signalled, and it is killed when this goes if it still runs.
class StartedTool {
public:
  StartedTool(const std::string& program, const std::vector<std::string>& args,
              const std::filesystem::path& scratch, const std::string& name,
              const std::vector<std::string>& env);
  ~StartedTool();
  StartedTool(const StartedTool&) = delete;
  StartedTool& operator=(const StartedTool&) = delete;

  // The exit status once it has ended within `seconds` (-1 when it did not exit normally);
  // nullopt while it still runs.
  std::optional<int> WaitExit(double seconds);
  void Signal(int signal);
  std::string Err() const;

private:
  int pid_ = -1;
  bool ended_ = false;
  int status_ = -1;
  std::filesystem::path err_;
};
#endif

// The bytes of a file; empty when it cannot be read.
std::string ReadBytes(const std::filesystem::path& path);

// A fresh, empty folder for the running test below the build tree's scratch folder.
std::filesystem::path ScratchFolder();

// The regular files below root (not links to them) as paths relative to it, sorted.
std::vector<std::filesystem::path> FilesBelow(const std::filesystem::path& root);

#ifndef _WIN32
// What a writer sends through the FIFO at path, read until it closes it, until maxBytes
// have come (then the FIFO is closed on the writer), or until 30 s pass without a byte.
std::string ReadFifo(const std::filesystem::path& path, size_t maxBytes = SIZE_MAX);
#endif

// A sound file as libsndfile reads it.
struct Sound {
  bool opened = false;
  int rate = 0;
  int channels = 0;
  int64_t frames = 0;
  std::vector<float> samples; // interleaved
  // Its tags: title, album, track number, comment ("" for none).
  std::vector<std::string> tags;
};
Sound ReadSound(const std::filesystem::path& path);

} // namespace orvalis::e2e
