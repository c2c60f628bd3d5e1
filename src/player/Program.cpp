#include "player/Program.h"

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
  names.onChanged = [this, env](const std::vector<int32_t>& rows) {
    SaveTrackNames(env, player, rows);
  };
}

void Program::Start() {
  StartSession(engine);
}

void Program::End() {
  EndSession(engine, names);
}

} // namespace orvalis
