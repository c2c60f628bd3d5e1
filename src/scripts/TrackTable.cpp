/*
 * Binds each track row to the script module that plays it and answers lookups about stems across
 * all modules. The constructor builds the modules, owns them in one list and fills a row-indexed
 * array of plain pointers into it. Running and preparing a row go through that array, while stem
 * lookups can also walk the whole list and the interlude name sets.
 */
#include "scripts/TrackTable.h"

#include <algorithm>
#include <set>
#include <span>
#include <string>

#include "engine/uExtra.h"
#include "engine/uVariables.h"
#include "scripts/uAMATERIA_lss.h"
#include "scripts/uEDANNA_lss.h"
#include "scripts/uEnding.h"
#include "scripts/uLEET_lss.h"
#include "scripts/uLEIS_lss.h"
#include "scripts/uLELT_lss.h"
#include "scripts/uLEMT_lss.h"
#include "scripts/uMENU.h"
#include "scripts/uNARAYAN_lss.h"
#include "scripts/uOBSERVATORY_lss.h"
#include "scripts/uVOLTAIC_lss.h"

namespace orvalis {

const std::array<const char*, kTrackCount> DefaultTrackNames = {
    "MENU",  "LEIS_SAAV1",    "LEIS_SAAV2", "LEOF_SAAV", "LEOF_OS_MUSIC", "LEIS_MUSIC",
    "LEMT",  "MA_THEME_Full", "MA_THEME",   "MA_M1",     "MA_M2",         "MA_M3",
    "LELT",  "LI_THEME_Full", "LI_THEME",   "LI_M1",     "LI_M2",         "LI_M3",
    "LEET",  "EN_THEME_Full", "EN_THEME",   "EN_M1",     "EN_M2",         "EN_M3",
    "NA_M1", "NA_SCENE12",    "End Credits"};

namespace {

// Guards the array index: a negative row would otherwise become a huge size_t.
bool InTable(int32_t row) {
  return row >= 0 && row < kTrackCount;
}

} // namespace

TrackTable::TrackTable(Engine& engine) : engine_(engine) {
  // Each module and the rows it plays.
  struct Binding {
    std::unique_ptr<ScriptModule> module;
    std::vector<int32_t> rows;
  };
  // The order here becomes the order of modules_, which settles which module wins when two hold a
  // stem of the same name. Together the row lists name each of rows 0 to 26 once; a row left out
  // would keep a null pointer and have no script.
  std::vector<Binding> bindings;
  bindings.push_back({std::make_unique<uLEIS_lss>(engine), {1, 2, 5}});
  bindings.push_back({std::make_unique<uOBSERVATORY_lss>(engine), {3, 4}});
  bindings.push_back({std::make_unique<uMENU>(engine), {0}});
  bindings.push_back({std::make_unique<uLEMT_lss>(engine), {6}});
  bindings.push_back({std::make_unique<uLELT_lss>(engine), {12}});
  bindings.push_back({std::make_unique<uLEET_lss>(engine), {18}});
  bindings.push_back({std::make_unique<uNARAYAN_lss>(engine), {24}});
  bindings.push_back({std::make_unique<uEnding>(engine), {25, 26}});
  bindings.push_back({std::make_unique<uEDANNA_lss>(engine), {13, 14, 15, 16, 17}});
  bindings.push_back({std::make_unique<uVOLTAIC_lss>(engine), {19, 20, 21, 22, 23}});
  bindings.push_back({std::make_unique<uAMATERIA_lss>(engine), {7, 8, 9, 10, 11}});
  for (Binding& b : bindings) {
    for (int32_t row : b.rows)
      rows_[static_cast<size_t>(row)] = b.module.get();
    // Moving the unique_ptr hands over ownership without moving the module itself, so the pointers
    // just stored in rows_ stay valid.
    modules_.push_back(std::move(b.module));
  }
}

TrackTable::~TrackTable() {
  // A destructor's body runs before its members are destroyed, so the modules and their slots
  // still exist while the voices stop.
  engine_.ForEachVoiceDownward([](TVoice& voice) { voice.Stop(); });
}

ScriptModule* TrackTable::ModuleOf(int32_t row) const {
  return InTable(row) ? rows_[static_cast<size_t>(row)] : nullptr;
}

std::function<void()> TrackTable::TrackScripts(int32_t row) const {
  ScriptModule* module = ModuleOf(row);
  if (!module)
    return {};
  // The callable captures a plain pointer to the module, so it must not be used after this table
  // is gone.
  return [module] { module->Run(); };
}

void TrackTable::PrepareTrackStart(int32_t row) {
  if (ScriptModule* module = ModuleOf(row))
    module->PrepareTrackStart(row);
}

namespace {

// The group of the module's table that holds `stem`; nullptr when none does.
const NamedGroup* GroupIn(const ScriptModule& module, const std::string& stem) {
  const std::span<const Stem> stems = module.Stems();
  // A module without groups gives an empty span, so its stems are never found here, even though
  // Stems() lists them.
  for (const NamedGroup& named : module.Groups())
    for (size_t i = named.group.first; i < End(named.group) && i < stems.size(); ++i)
      if (stem == stems[i].name)
        return &named;
  return nullptr;
}

bool Holds(std::span<const char* const> names, const std::string& stem) {
  return std::find(names.begin(), names.end(), stem) != names.end();
}

} // namespace

std::string TrackTable::GroupOf(int32_t row, const std::string& stem) const {
  const NamedGroup* named = nullptr;
  if (const ScriptModule* module = ModuleOf(row))
    named = GroupIn(*module, stem);
  // Interlude names are tried before the other modules, so a name found in both is reported as an
  // interlude unless the row's own module groups it.
  if (!named) {
    if (Holds(InterludeNamesV, stem))
      return "interlude V";
    if (Holds(InterludeNamesB, stem))
      return "interlude B";
    if (Holds(InterludeNamesD, stem))
      return "interlude D";
  }
  for (size_t i = 0; !named && i < modules_.size(); ++i)
    named = GroupIn(*modules_[i], stem);
  // For row 8, "MA_THEME_perc3" lies in a group of five and gives "theme perc", while
  // "MA_THEME_harp" is alone in its group and gives an empty string. A stem found nowhere also
  // gives an empty string.
  return named && named->group.count > 1 ? named->name : "";
}

std::vector<Stem> TrackTable::AllStems() const {
  std::vector<Stem> all;
  std::set<std::string> seen;
  auto add = [&](const Stem& stem) {
    // The first row seen for a name is kept whole, so a later row with the same name but another
    // volume or fade is dropped.
    if (seen.insert(stem.name).second)
      all.push_back(stem);
  };
  for (const auto& module : modules_)
    for (const Stem& stem : module->Stems())
      add(stem);
  auto addInterludeSet = [&](std::span<const char* const> names) {
    for (const char* name : names)
      add({name, Play::Once, InterludeVolume});
  };
  // Added after the modules, so a name that a module also lists keeps the module's own row rather
  // than the interlude volume.
  addInterludeSet(InterludeNamesV);
  addInterludeSet(InterludeNamesB);
  addInterludeSet(InterludeNamesD);
  return all;
}

} // namespace orvalis
