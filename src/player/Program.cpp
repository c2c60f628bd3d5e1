#include "player/Program.h"

#include <stdexcept>

#include "player/Session.h"
#include "player/TrackNamesFile.h"

namespace orvalis {

Program::Program(Clock& clock, AudioLibrary& audio, const std::string& dataFolder,
                 EventSink* events)
    : engine(clock, audio, files), tracks(engine), player(engine, tracks), names(player) {
  if (events != nullptr)
    engine.AttachEvents(*events);
  engine.DataFolder = dataFolder;
}

void Program::KeepNamesIn(const Environment& env) {
  LoadTrackNames(LocalSettingsPath(env), player);
  names.MarkSaved();
  // A failed write unwinds through the track-name logic, which gives the row back the name
  // the file holds, to the window's handler, which says what failed.
  names.onChanged = [this, env](const std::vector<int32_t>& rows) {
    if (const Status saved = SaveTrackNames(env, player, rows); !saved)
      throw std::runtime_error(saved.Error());
  };
}

void Program::StartPerformance(uint32_t number) {
  engine.RandomSeed = number;
  engine.PerformanceNumber = number;
}

void Program::RememberViewIn(const Environment& env) {
  viewEnv_ = env;
  view = LoadViewState(LocalSettingsPath(env));
  ApplyViewState(view, player);
}

Status Program::SaveView(const ViewState& state) const {
  if (!viewEnv_)
    return {};
  return SaveViewState(*viewEnv_, state);
}

void Program::Start() {
  StartSession(engine);
}

void Program::End() {
  EndSession(engine, names);
}

} // namespace orvalis
