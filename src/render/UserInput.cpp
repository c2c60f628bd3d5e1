/*
 * Turns the text of a timed input into a frame and a list of actions, and carries such actions out
 * on the player and the track names. ParseTimedInput splits at the first colon: the left part goes
 * to ParseInputTime, the right part is cut at commas and each piece goes to ParseAction, which is
 * driven by kSpellings. Failures travel up as Results and gain the whole argument as a prefix on
 * the way. CheckInsideRun needs the run's length and so is a step of its own, and Perform relies
 * on the value ranges that parsing has enforced.
 */
#include "UserInput.h"

#include <string_view>

#include "player/Player.h"
#include "player/TrackNames.h"
#include "scripts/TrackTable.h"

namespace orvalis::render {

namespace {

using Kind = UserAction::Kind;

// What an action takes after its name.
enum class Takes : uint8_t { Nothing, Row, Key, RowAndName, Volume };

// Ties an action's name to its kind and to the form of its value. A new action needs an entry in
// kSpellings and a case in Perform, and a new form of value also a case in ActionValue.
struct Spelling {
  std::string_view name;
  Kind kind;
  Takes takes;
};

constexpr Spelling kSpellings[] = {
    {"select", Kind::Select, Takes::Row},    {"unselect", Kind::Unselect, Takes::Nothing},
    {"play", Kind::Play, Takes::Nothing},    {"pause", Kind::Pause, Takes::Nothing},
    {"stop", Kind::Stop, Takes::Nothing},    {"dblclick", Kind::DoubleClick, Takes::Row},
    {"key", Kind::Key, Takes::Key},          {"rename", Kind::Rename, Takes::RowAndName},
    {"restore", Kind::Restore, Takes::Row},  {"autoadvance", Kind::AutoAdvance, Takes::Nothing},
    {"volume", Kind::Volume, Takes::Volume},
};

struct KeyName {
  std::string_view name;
  uint16_t code;
};

// Letters are not listed; KeyCode computes them.
constexpr KeyName kKeys[] = {
    {"enter", kKeyEnter}, {"space", kKeySpace}, {"left", kKeyLeft},
    {"right", kKeyRight}, {"up", kKeyUp},       {"down", kKeyDown},
};

constexpr int64_t kMicro = 1'000'000;

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// A message as it can stand on one line: tabs and line breaks written out.
std::string Printable(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\t')
      out += "\\t";
    else if (c == '\n')
      out += "\\n";
    else if (c == '\r')
      out += "\\r";
    else
      out += c;
  }
  return out;
}

// A decimal number of at most `digits` digits; -1 for anything else.
int64_t Number(std::string_view text, size_t digits) {
  // Limiting the length first keeps the sum below from overflowing. Leading zeros count as digits.
  if (text.empty() || text.size() > digits)
    return -1;
  int64_t value = 0;
  for (char c : text) {
    if (!IsDigit(c))
      return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

// Two digits at most, so "07" is row 7 but "007" fails. The range in the message is fixed text and
// has to follow kTrackCount.
Result<int32_t> Row(std::string_view text) {
  const int64_t row = Number(text, 2);
  if (row < 0 || row >= kTrackCount)
    return Failure{"bad row \"" + std::string(text) + "\" (0..26)"};
  return static_cast<int32_t>(row);
}

Result<int32_t> KeyCode(std::string_view text) {
  for (const KeyName& key : kKeys)
    if (text == key.name)
      return int32_t{key.code};
  // Lower case only. The codes of the letters are consecutive, so "c" is kKeyA + 2.
  if (text.size() == 1 && text[0] >= 'a' && text[0] <= 'z')
    return int32_t{kKeyA + (text[0] - 'a')};
  return Failure{"unknown key \"" + std::string(text) +
                 "\" (enter, space, left, right, up, down or a..z)"};
}

Result<int32_t> Volume(std::string_view text) {
  const int64_t volume = Number(text, 5);
  if (volume < 0 || volume > 10000)
    return Failure{"bad volume \"" + std::string(text) + "\" (0..10000)"};
  return static_cast<int32_t>(volume);
}

// The value of an action that takes one.
Result<int32_t> ActionValue(Takes takes, std::string_view text) {
  switch (takes) {
  case Takes::Row:
    return Row(text);
  case Takes::Key:
    return KeyCode(text);
  case Takes::Volume:
    return Volume(text);
  // Neither form reads the text here: ParseAction passes Row in place of RowAndName, and an action
  // without a value gets 0.
  case Takes::Nothing:
  case Takes::RowAndName:
    break;
  }
  return int32_t{0};
}

Result<UserAction> ParseAction(std::string_view text) {
  const size_t colon = text.find(':');
  const std::string_view name = text.substr(0, colon);
  const std::string_view rest =
      colon == std::string_view::npos ? std::string_view() : text.substr(colon + 1);
  for (const Spelling& spelling : kSpellings) {
    if (name != spelling.name)
      continue;
    UserAction action;
    action.kind = spelling.kind;
    // The colon must be there exactly when a value is expected: "pause:" and "select" both fail
    // here. "select:" gets past this and fails in Row on the empty text.
    if ((spelling.takes == Takes::Nothing) != (colon == std::string_view::npos))
      return Failure{std::string(name) +
                     (spelling.takes == Takes::Nothing ? " takes no value" : " needs a value")};
    std::string_view valueText = rest;
    if (spelling.takes == Takes::RowAndName) {
      // Only the first colon splits, so the name may contain more of them: "rename:3:a:b" names
      // row 3 "a:b". It cannot contain a comma, since ParseTimedInput has already cut there.
      const size_t split = rest.find(':');
      if (split == std::string_view::npos)
        return Failure{"rename needs a row and a name (rename:R:TEXT)"};
      valueText = rest.substr(0, split);
      action.text = rest.substr(split + 1);
    }
    const Result<int32_t> value =
        ActionValue(spelling.takes == Takes::RowAndName ? Takes::Row : spelling.takes, valueText);
    if (!value)
      return Failure{value.Error()};
    action.value = *value;
    return action;
  }
  return Failure{"unknown action \"" + std::string(name) + "\""};
}

} // namespace

Result<int64_t> ParseInputTime(const std::string& text) {
  const Failure bad{"bad time \"" + text + "\" (like 95s, 12m, 1h30m, 1.5s, 95 or f120)"};
  // A lone "f" is left to the loop below, which turns it down for having no digits.
  if (text.size() > 1 && text[0] == 'f') {
    const int64_t frame = Number(std::string_view(text).substr(1), 12);
    if (frame < 0)
      return bad;
    return frame;
  }
  if (text.empty())
    return bad;
  // In millionths of a frame: with at most seven digits before the point and six after,
  // and each unit at most once, the sum stays far inside 64 bits.
  int64_t microFrames = 0;
  // Each unit used is removed together with those before it, so "1h30m" passes, while "30m1h" and
  // "1m1m" find their second unit gone.
  std::string_view units = "hms"; // in this order
  size_t i = 0;
  while (i < text.size()) {
    const size_t start = i;
    size_t digits = 0;
    int64_t whole = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i, ++digits) {
      if (digits == 7)
        return bad;
      whole = whole * 10 + (text[i] - '0');
    }
    int64_t fraction = 0;
    if (i < text.size() && text[i] == '.') {
      // Each digit is worth a tenth of the one before: for "1.5" the scale drops to 100000 and the
      // fraction is 500000. When the scale has reached 1, a seventh digit is refused.
      int64_t scale = kMicro;
      for (++i; i < text.size() && IsDigit(text[i]); ++i, ++digits) {
        if (scale == 1)
          return bad;
        scale /= 10;
        fraction += (text[i] - '0') * scale;
      }
    }
    // Digits on either side of the point will do, so ".5s" and "5.s" are times, but "." and "h"
    // are not.
    if (digits == 0)
      return bad;
    int64_t seconds = 1; // a number without a unit is seconds, and stands alone
    if (i < text.size()) {
      const size_t unit = units.find(text[i]);
      if (unit == std::string_view::npos)
        return bad;
      seconds = text[i] == 'h' ? 3600 : text[i] == 'm' ? 60 : 1;
      units.remove_prefix(unit + 1);
      ++i;
    } else if (start != 0) {
      return bad; // "1m30"
    }
    // For "1.5s" this adds 1500000 * 1 * 60 = 90000000, which is frame 90.
    microFrames += (whole * kMicro + fraction) * seconds * 60;
  }
  // Whole numbers make this test exact: "0.05s" is 3 frames, while "0.01s" comes to 0.6 of a frame
  // and fails.
  if (microFrames % kMicro != 0)
    return Failure{text + " is not on a frame (frames are 1/60 s apart)"};
  return microFrames / kMicro;
}

Result<TimedInput> ParseTimedInput(const std::string& argument) {
  const auto fail = [&](const std::string& why) {
    // Escaping the finished message, not only the argument, also covers the pieces of input that
    // the inner errors quote.
    return Failure{Printable("--at \"" + argument + "\": " + why)};
  };
  TimedInput input;
  input.argument = argument;
  // The time holds no colon, so the first one ends it and later ones belong to the actions.
  const size_t colon = argument.find(':');
  if (colon == std::string::npos)
    return fail("no action (like 95s:pause or f120:select:3,play)");
  const Result<int64_t> frame = ParseInputTime(argument.substr(0, colon));
  if (!frame)
    return fail(frame.Error());
  input.frame = *frame;
  std::string_view actions = std::string_view(argument).substr(colon + 1);
  // Runs at least once, so an empty list or a trailing comma reaches ParseAction as an empty name
  // and fails as an unknown action. "f120:select:3,play" gives frame 120 with two actions, select
  // with value 3 and then play.
  for (;;) {
    const size_t comma = actions.find(',');
    const Result<UserAction> action = ParseAction(actions.substr(0, comma));
    if (!action)
      return fail(action.Error());
    input.actions.push_back(*action);
    if (comma == std::string_view::npos)
      break;
    actions.remove_prefix(comma + 1);
  }
  return input;
}

Status CheckInsideRun(const TimedInput& input, int64_t frames) {
  // In a run of 600 frames, 1 and 599 pass, while 0 and 600 fail.
  if (input.frame >= 1 && input.frame < frames)
    return {};
  const std::string time = input.argument.substr(0, input.argument.find(':'));
  return Failure{Printable("--at \"" + input.argument + "\": " + time + " is frame " +
                           std::to_string(input.frame) + ", outside the run (frames 1 to " +
                           std::to_string(frames - 1) + ")")};
}

void Perform(const UserAction& action, Player& player, TrackNames& names) {
  // Values are not checked again here, so an action built without ParseAction has to keep to the
  // same ranges.
  switch (action.kind) {
  case Kind::Select:
    names.MouseDown(action.value);
    break;
  // No row has the number -1; it stands for a click beside the rows.
  case Kind::Unselect:
    names.MouseDown(-1);
    break;
  case Kind::Play:
    player.PlayButtonClick();
    break;
  case Kind::Pause:
    if (player.PauseEnabled())
      player.PauseButtonClick();
    break;
  case Kind::Stop:
    if (player.StopEnabled())
      player.StopButtonClick();
    break;
  case Kind::DoubleClick:
    // The row is clicked before the double click is reported, because TrackListDblClick is not
    // told which row was meant.
    names.MouseDown(action.value);
    player.TrackListDblClick();
    break;
  case Kind::Key: {
    auto key = static_cast<uint16_t>(action.value);
    player.FormKeyDown(key);
    break;
  }
  case Kind::Rename:
    // A right click on the row opens the menu; the box is answered OK with the text.
    names.MouseDown(action.value);
    names.MenuPopup();
    names.Rename(action.text);
    break;
  case Kind::Restore:
    // The menu shows the item only for a row that bears a name of the user's.
    names.MouseDown(action.value);
    names.MenuPopup();
    if (names.RestoreVisible())
      names.Restore();
    break;
  case Kind::AutoAdvance:
    // The item toggles its check mark before its handler runs.
    player.AutoAdvanceItemClick(!player.AutoAdvanceChecked());
    break;
  case Kind::Volume:
    player.VolumeBarChange(action.value);
    break;
  }
}

} // namespace orvalis::render
