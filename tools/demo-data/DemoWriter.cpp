/*
 * Fills a folder with synthesised stems laid out as the game's data. WriteDemoData first plans all
 * jobs and makes their folders on the calling thread, then lets one worker per usable core render
 * and store them through WriteStem, and writes the recognition files only after all workers
 * succeeded. The workers share just an atomic job index and a locked error text.
 */
#include "DemoWriter.h"

#include <sndfile.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "audio/SoundFileOpen.h"
#include "platform/Files.h"
#include "platform/PathLookup.h"
#include "platform/System.h"

namespace orvalis::demo {

namespace fs = std::filesystem;

namespace {

struct SndFileCloser {
  void operator()(SNDFILE* file) const { sf_close(file); }
};

Failure Fail(const std::string& path, const std::string& why) {
  return Failure{"cannot write " + path + ": " + why};
}

Status WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(PathFromUtf8(path), std::ios::binary); // a path, so UTF-16 on Windows
  out << text;
  if (!out)
    return Fail(path, "write failed");
  return {};
}

// Parents are made too, and a folder that already exists is no error, so stems sharing a folder
// can each ask for it.
Status MakeFolder(const std::string& folder) {
  std::error_code error;
  fs::create_directories(PathFromUtf8(folder), error);
  if (error)
    return Fail(folder, error.message());
  return {};
}

} // namespace

Status WriteStem(const Recipe& recipe, const std::string& path) {
  const std::vector<float> samples = Synthesize(recipe);
  SF_INFO info{};
  info.samplerate = static_cast<int>(recipe.rate);
  info.channels = recipe.channels;
  // The format has to be given here, since the temporary name's ".part" says nothing about it.
  info.format =
      recipe.wav ? (SF_FORMAT_WAV | SF_FORMAT_PCM_16) : (SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III);
  // The final name appears only by the rename below, so it never stands for a half-written sound.
  const std::string temporary = path + ".part";
  std::unique_ptr<SNDFILE, SndFileCloser> file(OpenSoundFile(temporary, SFM_WRITE, &info));
  if (!file)
    return Fail(path, SoundFileError(nullptr));
  if (!recipe.wav) {
    // Both settings must reach the encoder before the first samples are written.
    int mode = SF_BITRATE_MODE_CONSTANT;
    sf_command(file.get(), SFC_SET_BITRATE_MODE, &mode, sizeof mode);
    double level = 0.9; // a low constant bit rate: demo sounds need little
    sf_command(file.get(), SFC_SET_COMPRESSION_LEVEL, &level, sizeof level);
  }
  // The library counts frames, not floats: two seconds of stereo at 44100 Hz are 176400 floats but
  // 88200 frames.
  const auto frames =
      static_cast<sf_count_t>(samples.size() / static_cast<size_t>(recipe.channels));
  if (sf_writef_float(file.get(), samples.data(), frames) != frames)
    return Fail(path, SoundFileError(file.get()));
  // Closing completes the file, so it must come before the rename; Windows may also refuse to
  // rename a file that is still open.
  file.reset();
  std::error_code error;
  fs::rename(PathFromUtf8(temporary), PathFromUtf8(path), error);
  if (error)
    return Fail(path, error.message());
  return {};
}

Status WriteDemoData(const std::string& dir, const std::vector<StemRequest>& stems, uint32_t seed,
                     bool shortSet) {
  const std::string data = JoinPath(dir, "M3DATA");
  // Needed even if no stem's name begins with COMM, as the two chirps below go there.
  if (Status made = MakeFolder(JoinPath(data, "COMM")); !made)
    return made;

  std::vector<std::pair<Recipe, std::string>> jobs;
  for (const StemRequest& stem : stems) {
    Recipe recipe = Plan(stem.name, stem.looped, seed, shortSet);
    // The first four characters name the folder: "MA_M2_seagull2" goes into "MA_M". A shorter name
    // is used whole.
    const std::string folder = JoinPath(data, stem.name.substr(0, 4));
    if (Status made = MakeFolder(folder); !made)
      return made;
    jobs.emplace_back(recipe, JoinPath(folder, stem.name + recipe.extension));
  }
  // Longest first, so the cores finish together.
  std::sort(jobs.begin(), jobs.end(),
            [](const auto& a, const auto& b) { return a.first.seconds > b.first.seconds; });
  // Each next++ hands an index to exactly one worker, so jobs needs no lock while it is only read.
  // Two jobs must not share a path, because files are written without one.
  std::atomic<size_t> next{0};
  std::mutex failureLock;
  std::string failure;
  auto worker = [&] {
    for (size_t i = next++; i < jobs.size(); i = next++) {
      const Status written = WriteStem(jobs[i].first, jobs[i].second);
      if (written)
        continue;
      // Only the first error is kept; the workers still go through the remaining jobs.
      std::lock_guard<std::mutex> lock(failureLock);
      if (failure.empty())
        failure = written.Error();
    }
  };
  const unsigned count = UsableCores();
  std::vector<std::thread> threads;
  for (unsigned i = 0; i < count; ++i)
    threads.emplace_back(worker);
  // After the joins no worker is left, so failure can be read without the lock.
  for (std::thread& t : threads)
    t.join();
  if (!failure.empty())
    return Failure{failure};
  // Last the files by which a game's folder is recognised, two short chirps and a marker, so
  // that a run cut short leaves a folder that is never taken for a whole one.
  for (const char* name : {"COMM_SqueeChirp", "COMM_BadClick"}) {
    // Planned as short, then forced to WAV to match the fixed ".wav" in the path; the planned
    // extension is ignored.
    Recipe chirp = Plan(name, false, seed, true);
    chirp.wav = true;
    if (Status written = WriteStem(chirp, JoinPath(data, "COMM/" + std::string(name) + ".wav"));
        !written)
      return written;
  }
  if (Status written =
          WriteText(JoinPath(data, "README.txt"),
                    "Demo material made by orvalis-demo-data: synthesised sounds with the stem\n"
                    "names Orvalis plays, so that it can be tried without the game. Nothing here\n"
                    "comes from the game.\n");
      !written)
    return written;
  // Written last of all, so in a fresh folder its presence means every earlier step succeeded.
  return WriteText(JoinPath(data, "RSRC.m3r"), "Orvalis demo data: no game resources.\n");
}

} // namespace orvalis::demo
