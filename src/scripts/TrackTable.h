#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "scripts/ScriptModule.h"

namespace orvalis {

class Engine;

constexpr int32_t kTrackCount = 27;

// The default name of each row: the name the list shows until the user renames it, and
// the row's key in the settings file.
extern const std::array<const char*, kTrackCount> DefaultTrackNames;

// The 27 rows and the script modules that play them. Made once, after the engine, and
// kept for the life of the program.
class TrackTable {
public:
  explicit TrackTable(Engine& engine);
  // Every voice reports to a slot of some module, so the voices end before the modules.
  ~TrackTable();
  TrackTable(const TrackTable&) = delete;
  TrackTable& operator=(const TrackTable&) = delete;

  // The script of a row (empty outside 0 .. 26).
  std::function<void()> TrackScripts(int32_t row) const;
  // The row's start flags; a row outside 0 .. 26 changes nothing.
  void PrepareTrackStart(int32_t row);
  // Every stem any script or interlude can ask for, each name once.
  std::vector<Stem> AllStems() const;
  // The name of the group of more than one stem that holds `stem`: in the row's module if
  // it plays the stem there, else in an interlude set or the first module that has it.
  // Empty for a stem that is a group of its own.
  std::string GroupOf(int32_t row, const std::string& stem) const;
  // The modules, for tests that look at every slot.
  const std::vector<std::unique_ptr<ScriptModule>>& Modules() const { return modules_; }

private:
  [[nodiscard]] ScriptModule* ModuleOf(int32_t row) const;

  Engine& engine_;
  std::vector<std::unique_ptr<ScriptModule>> modules_;
  std::array<ScriptModule*, kTrackCount> rows_{};
};

} // namespace orvalis
