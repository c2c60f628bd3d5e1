#!/usr/bin/env bash
# The installed orvalis on a computer without the game, started from a root the package was
# unpacked into, as a new user meets it: a home of its own with nothing in it (so no saved
# folder, Wine prefix, launcher or Steam library), an Xvfb display and a session bus of its
# own. The box says that no game was found and offers its three buttons; "Play Demo Stems"
# makes the demo stems with the orvalis-demo-data beside it and the main window plays them;
# the next start finds them; Cancel, in a fresh home, ends with the required message and
# status 1. The boxes' texts and focus are read through the accessibility bus (AT-SPI), keys
# come from xdotool, and the playing state from the player's media interface (MPRIS).
#
#   NoGameStart.sh ROOT
set -uo pipefail
root=$(cd "$1" && pwd)
orvalis=$root/usr/bin/orvalis
if [ ! -x "$orvalis" ] || [ ! -x "$root/usr/bin/orvalis-demo-data" ]; then
  echo "no-game start: $root holds no orvalis and orvalis-demo-data" >&2
  exit 2
fi

scratch=$(mktemp -d)
xvfb="" bus="" program=""
cleanup() {
  for pid in $program $bus $xvfb; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

fail() {
  echo "no-game start: $*" >&2
  for log in "$scratch"/*.log; do
    [ -s "$log" ] && { echo "--- $(basename "$log")"; cat "$log"; } >&2
  done
  exit 1
}
# The tests' shell helpers: eventually and start_xvfb.
source "$(dirname "$0")/../support/shell.sh"
# The string of a reply of dbus-send (a string, or a variant holding one).
unquoted() { sed -n 's/^ *\(variant *\)\?string "\(.*\)"$/\2/p'; }

# A home of its own for the session bus and for each start, and nothing else of this
# computer's environment: programs run as `env -i "${environment[@]}" PROGRAM`, so that $!
# is the program's own id.
environment=()
home=""
session_bus=""
use_home() {
  home=$scratch/$1
  mkdir -p "$home/run"
  chmod 700 "$home/run"
  environment=(PATH=/usr/bin:/bin LANG=C.UTF-8 HOME="$home" XDG_CONFIG_HOME="$home/.config"
    XDG_DATA_HOME="$home/.local/share" XDG_CACHE_HOME="$home/.cache" XDG_RUNTIME_DIR="$home/run"
    DISPLAY="$DISPLAY" QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
    SDL_AUDIODRIVER=dummy ${session_bus:+DBUS_SESSION_BUS_ADDRESS=$session_bus})
}

# The accessibility objects: a line for NAME PATH and each one below it, DEPTH levels deep,
# "role|name|focused" (focused 1 when it has the keyboard focus: bit 12 of its states).
a11y() { dbus-send --bus="$a11y_bus" --print-reply --dest="$1" "${@:2}" 2>/dev/null; }
objects() {
  local name=$1 path=$2 depth=$3 role text state
  role=$(a11y "$name" "$path" org.a11y.atspi.Accessible.GetRoleName | unquoted)
  text=$(a11y "$name" "$path" org.freedesktop.DBus.Properties.Get \
    string:org.a11y.atspi.Accessible string:Name | unquoted)
  state=$(a11y "$name" "$path" org.a11y.atspi.Accessible.GetState |
    awk '$1 == "uint32" { print $2; exit }')
  echo "$role|$text|$((${state:-0} >> 12 & 1))"
  [ "$depth" -gt 0 ] || return 0
  a11y "$name" "$path" org.a11y.atspi.Accessible.GetChildren |
    sed -n 's/^ *\(string\|object path\) "\(.*\)"$/\2/p' |
    while read -r child && read -r child_path; do
      objects "$child" "$child_path" $((depth - 1))
    done
}
# What the programs on the display show, DEPTH levels below each program.
shown() { objects org.a11y.atspi.Registry /org/a11y/atspi/accessible/root "$(($1 + 1))"; }
# A box of the program shows each line given ("role|name").
box_shows() {
  local seen line
  seen=$(shown 3)
  grep -q '^alert message|Orvalis|' <<<"$seen" || return 1
  for line in "$@"; do grep -qF "$line|" <<<"$seen" || return 1; done
}
main_window_shown() { grep -q '^frame|Orvalis' <<<"$(shown 1)"; }
focused_button() { shown 3 | awk -F'|' '$1 == "push button" && $3 == 1 { print $2 }'; }
has_focus() { [ -n "$(focused_button)" ]; }
focus_moved_from() {
  local now
  now=$(focused_button)
  [ -n "$now" ] && [ "$now" != "$1" ]
}
# Gives the keyboard focus to the box on the display (no window manager does).
focus_box() {
  local window
  window=$(xdotool search --onlyvisible --name '^Orvalis$' | head -n 1)
  [ -n "$window" ] && xdotool windowfocus "$window"
}
# Moves the box's focus with Tab to the button TEXT and presses it with Space.
press() {
  local now
  focus_box || return 1
  eventually has_focus || return 1
  for _ in 1 2 3; do
    now=$(focused_button)
    [ "$now" = "$1" ] && { xdotool key space; return 0; }
    xdotool key Tab
    eventually focus_moved_from "$now" || return 1
  done
  return 1
}

mpris() {
  dbus-send --bus="$session_bus" --print-reply --dest=org.mpris.MediaPlayer2.orvalis \
    /org/mpris/MediaPlayer2 "$@"
}
player_property() {
  mpris org.freedesktop.DBus.Properties.Get string:org.mpris.MediaPlayer2.Player "string:$1"
}
status_is() { [ "$(player_property PlaybackStatus 2>/dev/null | unquoted)" = "$1" ]; }

# The program in the background, its notes in NAME.log; once it has ended, its status.
start() {
  env -i "${environment[@]}" "$orvalis" >"$scratch/$1.log" 2>&1 &
  program=$!
}
ended() { ! kill -0 "$program" 2>/dev/null; }
end_status() {
  eventually ended || fail "the program did not end"
  local status=0
  wait "$program" || status=$?
  program=""
  return "$status"
}

start_xvfb 1280x1024x24 "$scratch" || fail "Xvfb gave no display"

use_home bus
env -i "${environment[@]}" dbus-daemon --session --nofork --print-address=3 \
  3>"$scratch/bus-address" </dev/null >/dev/null 2>&1 &
bus=$!
eventually test -s "$scratch/bus-address" || fail "dbus-daemon gave no address"
session_bus=$(head -n 1 "$scratch/bus-address")
# The accessibility bus, which the session bus starts on this first call.
a11y_bus=$(dbus-send --bus="$session_bus" --print-reply --dest=org.a11y.Bus /org/a11y/bus \
  org.a11y.Bus.GetAddress | unquoted)
[ -n "$a11y_bus" ] || fail "no accessibility bus (package at-spi2-core)"

no_game_box=("label|No Myst III: Exile was found on this computer."
  "push button|Choose Folder..." "push button|Play Demo Stems" "push button|Cancel")

use_home first
demo=$home/.local/share/Thandry/Orvalis/demo/M3DATA/
found=$(env -i "${environment[@]}" "$orvalis" --print-data-folder 2>/dev/null) &&
  fail "a game is found at $found: this check needs a computer without one (a disc?)"
start demo
eventually box_shows "${no_game_box[@]}" || fail "no box saying that no game was found"
press "Play Demo Stems" || fail "the box's Play Demo Stems cannot be reached with Tab"
eventually main_window_shown || fail "no main window after Play Demo Stems"
[ -d "$demo" ] || fail "no demo stems in $demo"
eventually status_is Stopped || fail "no media interface on the session bus"
mpris org.mpris.MediaPlayer2.Player.Play >/dev/null
eventually status_is Playing || fail "Play does not play the demo stems"
player_property Metadata | grep -A1 '"xesam:title"' | grep -q 'string "MENU"' ||
  fail "what plays is not MENU, the first row"
mpris org.mpris.MediaPlayer2.Quit >/dev/null
end_status || fail "Quit ended with status $?"

found=$(env -i "${environment[@]}" "$orvalis" --print-data-folder) ||
  fail "the next start finds no demo stems"
[ "$found" = "$demo" ] || fail "the next start finds $found, not the demo stems $demo"

use_home cancelled
start cancel
eventually box_shows "${no_game_box[@]}" || fail "no box saying that no game was found"
press Cancel || fail "the box's Cancel cannot be reached with Tab"
eventually box_shows "label|Myst III is required to use this application" ||
  fail "no box saying that the game is required"
focus_box || fail "the box saying that the game is required has no window"
xdotool key Return
end_status
status=$?
[ "$status" -eq 1 ] || fail "Cancel ended with status $status, not 1"
[ ! -e "$home/.local/share/Thandry/Orvalis/demo" ] || fail "Cancel made demo stems"
echo "no-game start: the box, Play Demo Stems, the next start and Cancel ok"
