#pragma once

#include <optional>
#include <string>

#include "engine/uVariables.h"
#include "platform/PathLookup.h"
#include "platform/SpecialFolders.h"
#include "player/Player.h"
#include "player/TrackNames.h"
#include "player/ViewSettings.h"
#include "scripts/TrackTable.h"

namespace orvalis {

// The program's model, made in this one place for every entry point (both windows, the
// tools, the test harness): the engine on the caller's clock and audio library, reading
// stems under `dataFolder`, the track table, the player and the track names. The clock,
// the audio library and the event sink belong to the caller and outlive the program.
class Program {
public:
  Program(Clock& clock, AudioLibrary& audio, const std::string& dataFolder,
          EventSink* events = nullptr);
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // The track names of the environment's per-user settings file, and every rename written
  // there at once, so that no way of ending the program loses one. Without this (the
  // tools, the tests) renames last for the run and no settings file is read or written.
  void KeepNamesIn(const Environment& env);
  // The view state remembered in the same file: the player takes its volume, Auto advance
  // and selected row from it at once, the window its places from `view`; SaveView writes
  // the state a window gives at the program's end there. Without this (the tools, the
  // tests) the player starts as designed and SaveView writes nothing.
  void RememberViewIn(const Environment& env);
  // A message naming the file when the write fails.
  Status SaveView(const ViewState& state) const;

  // The session: starts the engine's clock and audio output before the window first runs
  // a frame; at the window's close writes the names that changed, then shuts the audio
  // output down (see StartSession and EndSession).
  void Start();
  void End();

  // Before Start: plays another performance, the scripts' randomness starting at `number`
  // instead of 0.
  void StartPerformance(uint32_t number);

  PathLookup files;
  Engine engine;
  TrackTable tracks;
  Player player;
  TrackNames names;
  ViewState view;

private:
  std::optional<Environment> viewEnv_; // where the view state is remembered
};

} // namespace orvalis
