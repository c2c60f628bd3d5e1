#include "ToolRun.h"

#include <sndfile.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <utility>

#include "audio/SoundFileOpen.h"

namespace orvalis::e2e {

namespace fs = std::filesystem;

ToolResult RunTool(const std::string& program, const std::vector<std::string>& args,
                   const fs::path& scratch, const std::optional<std::vector<std::string>>& env) {
  return FinishTool(StartTool(program, args, scratch, env));
}

std::string RunningTool::ErrorSoFar() const {
  return ReadBytes(scratch / "stderr.txt");
}

// In one copy from the stream's buffer: the sounds compared are tens of megabytes, which a
// character-by-character read takes most of a sweep test's time over.
std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return std::move(bytes).str();
}

namespace {

fs::path ScratchFolderOf(const ::testing::TestInfo& test) {
  std::string name = std::string(test.test_suite_name()) + "." + test.name();
  std::replace(name.begin(), name.end(), '/', '_');
  return fs::path(E2E_SCRATCH_DIR) / name;
}

// A test that passed leaves nothing behind: its scratch folder (sounds of up to five
// minutes) goes when it ends. A failed test's folder stays for a look, until its next run.
class ScratchCleaner : public ::testing::EmptyTestEventListener {
  void OnTestEnd(const ::testing::TestInfo& test) override {
    if (test.result()->Passed()) {
      std::error_code ignored;
      fs::remove_all(ScratchFolderOf(test), ignored);
    }
  }
};

const bool kCleanerListens = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new ScratchCleaner);
  return true;
}();

} // namespace

fs::path ScratchFolder() {
  const fs::path folder = ScratchFolderOf(*::testing::UnitTest::GetInstance()->current_test_info());
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

std::vector<fs::path> FilesBelow(const fs::path& root) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (entry.symlink_status().type() == fs::file_type::regular)
      files.push_back(entry.path().lexically_relative(root));
  std::sort(files.begin(), files.end());
  return files;
}

Sound ReadSound(const fs::path& path) {
  Sound sound;
  SF_INFO info{};
  SNDFILE* file =
      OpenSoundFile(reinterpret_cast<const char*>(path.u8string().c_str()), SFM_READ, &info);
  if (!file)
    return sound;
  sound.opened = true;
  sound.rate = info.samplerate;
  sound.channels = info.channels;
  for (int kind : {SF_STR_TITLE, SF_STR_ALBUM, SF_STR_TRACKNUMBER, SF_STR_COMMENT}) {
    const char* text = sf_get_string(file, kind);
    sound.tags.emplace_back(text ? text : "");
  }
  // Read to the end, for a streamed file does not say how long it is.
  std::vector<float> block(size_t{4096} * static_cast<size_t>(info.channels));
  for (sf_count_t got; (got = sf_readf_float(file, block.data(), 4096)) > 0;) {
    sound.frames += got;
    sound.samples.insert(sound.samples.end(), block.begin(), block.begin() + got * info.channels);
  }
  sf_close(file);
  return sound;
}

} // namespace orvalis::e2e
