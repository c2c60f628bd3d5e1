#include "engine/uVariables.h"

#include <algorithm>

namespace orvalis {

Engine::Engine(Clock& clock, AudioLibrary& audio, PathLookup& files)
    : clock_(clock), audio_(audio), files_(files) {}

// Voices report to their slots when they are destroyed, so they go before anything else.
Engine::~Engine() {
  while (!ActiveVoices.empty())
    ActiveVoices.back()->Release();
}

uint32_t Engine::RandomBelow(uint32_t range) {
  RandomSeed = RandomSeed * 134775813u + 1u;
  return static_cast<uint32_t>((static_cast<uint64_t>(range) * RandomSeed) >> 32);
}

TVoice* Engine::CreateVoice(const std::string& name, StemSlot& slot) {
  ActiveVoices.push_back(std::make_unique<TVoice>(*this, name, slot));
  TVoice* voice = ActiveVoices.back().get();
  voice->Serial = ++voicesMade_;
  // The stem lies in the sub-folder named by the first four characters of its name, as it
  // is, with ".mp3" or with ".wav".
  const std::string folder = name.substr(0, 4);
  voice->Path = DataFolder + folder + "/" + name;
  for (const char* extension : {"", ".mp3", ".wav"}) {
    if (auto path = files_.FindFile(DataFolder, {folder, name + extension})) {
      voice->Path = *path;
      voice->Found = true;
      break;
    }
  }
  return voice;
}

void Engine::NoteMissing(const std::string& name) {
  const int64_t now = clock_.NowNanoseconds();
  std::erase_if(RecentlyMissing,
                [&](const MissedStem& m) { return m.name == name || now - m.at >= 1'000'000'000; });
  RecentlyMissing.push_back({name, now});
}

int64_t Engine::NowNanoseconds() const {
  return clock_.NowNanoseconds();
}

void Engine::DestroyVoice(TVoice* voice) {
  auto it = std::find_if(ActiveVoices.begin(), ActiveVoices.end(),
                         [voice](const std::unique_ptr<TVoice>& v) { return v.get() == voice; });
  if (it == ActiveVoices.end())
    return;
  std::unique_ptr<TVoice> owned = std::move(*it);
  ActiveVoices.erase(it);
}

void Engine::ForEachVoiceDownward(const std::function<void(TVoice&)>& f) {
  for (size_t i = ActiveVoices.size(); i-- > 0;) {
    if (i < ActiveVoices.size())
      f(*ActiveVoices[i]);
  }
}

} // namespace orvalis
