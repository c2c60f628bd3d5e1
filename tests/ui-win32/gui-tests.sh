#!/usr/bin/env bash
# The Windows window's tests: Orvalis.exe under Wine on an Xvfb display of its own, with
# demo stems registered as the game in the Wine registry (the 32-bit view). Keys and mouse
# come from xdotool; orvalis-window-driver.exe reads and checks the controls. Then the main
# window and the About box again at 120, 144 and 192 dpi: every control where the designed
# layout scaled puts it, no text cut. Screenshots go to OUT (main.png, playing.png,
# rename.png, about.png, main-DPI.png, about-DPI.png) and the measurements to
# OUT/measured.txt.
#
#   gui-tests.sh BUILD OUT [ARGS...]   BUILD: the Windows build tree; ARGS go to Orvalis.exe
set -uo pipefail
build=$(cd "$1" && pwd)
mkdir -p "$2"
out=$(cd "$2" && pwd)
shift 2
exe="$build/app/Orvalis.exe"
driver_exe="$build/tests/ui-win32/orvalis-window-driver.exe"
demo_exe="$build/tools/demo-data/orvalis-demo-data.exe"
for f in "$exe" "$driver_exe" "$demo_exe"; do
  [ -f "$f" ] || { echo "missing $f"; exit 2; }
done

# A Wine prefix and home of these tests only, so stopping its wine server stops nothing else.
folder="$out/wine"
rm -rf "$folder"
mkdir -p "$folder/home"
export HOME="$folder/home" WINEPREFIX="$folder/prefix" WINEDEBUG=-all
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share"
export XDG_CACHE_HOME="$HOME/.cache"
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
# Sound goes to a file through ALSA, whichever device the program opens.
capture="$out/capture.raw"
rm -f "$capture"
cat >"$HOME/.asoundrc" <<ASOUND
pcm.!default { type file; slave.pcm "null"; file "$capture"; format "raw" }
ASOUND

# The tests' shell helpers: eventually and start_xvfb.
source "$(dirname "$0")/../support/shell.sh"
start_xvfb 1920x1440x24 "$out" || { echo "FAIL: Xvfb gave no display"; exit 1; }
orvalis=""
cleanup() {
  [ -n "$orvalis" ] && kill "$orvalis" 2>/dev/null
  wineserver -k 2>/dev/null
  kill "$xvfb" 2>/dev/null
  wait 2>/dev/null
}
trap cleanup EXIT

failures=0
step() { echo "--- $*"; }
check() { # a command that must succeed
  if ! "$@"; then
    echo "FAIL: $*"
    failures=$((failures + 1))
  fi
}
# A start that loses its connection to Wine's server ends with a failure and prints
# nothing (more often on a busy machine): such a start is tried once more.
driver() {
  local output status
  for attempt in 1 2; do
    status=0
    output=$(wine "$driver_exe" "$@" | tr -d '\r'; exit "${PIPESTATUS[0]}") || status=$?
    { [ "$status" -eq 0 ] || [ -n "$output" ]; } && break
  done
  [ -z "$output" ] || printf '%s\n' "$output"
  return "$status"
}
# A process has ended; the program started last has.
gone() { ! kill -0 "$1" 2>/dev/null; }
ended() { gone "$orvalis"; }
# ends_with STATUS: the program started last ends by itself (within the patience), with
# that status.
ends_with() {
  local status=0
  eventually ended || { echo "the program did not end"; return 1; }
  wait "$orvalis" || status=$?
  [ "$status" -eq "$1" ] || { echo "the program ended with status $status, not $1"; return 1; }
}
key() { xdotool key --delay 60 "$@"; sleep 0.3; }
# The frame count stands still: two looks a second apart agree (a busy machine may take a
# while to act on the key that stopped the frames).
frames_stand() {
  local a b
  for _ in $(seq 60); do
    a=$(driver frames)
    sleep 1
    b=$(driver frames)
    [ "$a" = "$b" ] && return 0
  done
  return 1
}
# The frame count is past the given one; frames_grow waits until it is.
frames_past() { [ "$(driver frames)" -gt "$1" ]; }
frames_grow() { eventually frames_past "$1"; }
shot() { import -window root "$out/$1.png" 2>/dev/null; }

step "Wine prefix, demo stems registered as the game"
wineboot -i >/dev/null 2>&1
# No window manager runs on the display: Wine draws the frames and captions itself.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f >/dev/null 2>&1
wineserver -w
# A folder beyond ASCII and beyond the ANSI code page, as a user's own names give it: the
# music must still sound. Wine reads the arguments of these two commands as UTF-8.
game='C:\Spiele\Myst III – Jürgen Ääß Ж'
LC_ALL=C.UTF-8 wine "$demo_exe" "$game" --short --seed 2 >"$out/demo-data.log" 2>&1 ||
  { echo "FAIL: demo data"; exit 1; }
LC_ALL=C.UTF-8 wine reg add 'HKLM\SOFTWARE\ubi soft\myst III: Exile' /v Product_Path \
  /d "$game" /reg:32 /f >/dev/null 2>&1
wineserver -w

step "start-up"
started=$(date +%s%N)
wine "$exe" "$@" >"$out/orvalis.log" 2>&1 &
orvalis=$!
check driver wait
shown=$(date +%s%N)
echo "start-up to window: $(((shown - started) / 1000000)) ms" | tee "$out/measured.txt"
sleep 1
shot main

step "the program's version and icon"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
check driver program "$(winepath -w "$exe" 2>/dev/null)" "$version"

step "a second start brings the running window to the front and ends"
# A start that ends by itself: its status, once it has ended (a start that opened a second
# player would not end, and is then ended and counted as failed).
start_ends() {
  wine "$exe" "$@" >"$out/second.out" 2>"$out/second.err" &
  local second=$!
  if ! eventually gone "$second"; then
    kill "$second"
    echo "the second start did not end"
    return 1
  fi
  wait "$second"
}
check driver minimise
check start_ends
check driver front
check test "$(driver windows)" -eq 1
LC_ALL=C.UTF-8 start_ends --data-folder "$game"
check test "$?" -eq 1
check grep -qxF "orvalis: error: Orvalis is already running; quit it to use --data-folder" \
  "$out/second.err"
check test "$(driver windows)" -eq 1

step "layout"
check driver layout 96
check driver smallest
# The first start selects MENU, so that Play plays it.
check driver expect selected=0 caption= pause=0 stop=0 title=Orvalis volume=10000

step "names for screen readers"
check driver accessible

step "keys"
window=$(xdotool search --name '^Orvalis$' | head -n 1)
xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
key space
check driver expect selected=0 pause=1 stop=1 caption=MENU
key Down
check driver expect selected=1 caption=MENU
key Up
check driver expect selected=0
key Down Return
check driver expect selected=1 caption=LEIS_SAAV1 pause=1 stop=1
shot playing
key Left
check driver expect selected=0 caption=MENU
key Right
check driver expect selected=1 caption=LEIS_SAAV1
key m
check driver expect selected=7
key m
check driver expect selected=8
key z
check driver expect selected=8

step "the stems view: Options > Show stems, remembered"
key alt+o s
check driver stems shown "LEIS_SAAV1 (row 1)"
check driver stems-layout
shot stems
# Remembered in the per-user settings file (the local application-data folder).
stems_saved() { grep -qs "^Shown=$1" "$folder"/prefix/drive_c/users/*/AppData/Local/Thandry/Orvalis/config.ini; }
check eventually stems_saved 1
xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
key alt+o s
check driver stems hidden
check eventually stems_saved 0
xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"

step "Tab moves between the list and the volume bar, whose keys step as the Linux window's"
check driver expect focus=list volume=10000
key Tab
check driver expect focus=volume
key Home
check driver expect volume=0 selected=8
key Page_Up
check driver expect volume=1000
key Up Up
check driver expect volume=1400
key Down
check driver expect volume=1200
key Right
check driver expect volume=1400
key Left Page_Down
check driver expect volume=200
key Page_Down
check driver expect volume=0
key End Tab
check driver expect focus=list volume=10000 selected=8

step "the wheel over the volume bar moves it a step a notch; its tooltip says the volume"
read -r vx vy < <(driver volumepoint)
xdotool mousemove "$vx" "$vy" click 5 click 5
check driver expect volume=9600 focus=list selected=8
xdotool click 4
check driver expect volume=9800 "hint=Volume 98%"
xdotool click 4 mousemove 0 0
check driver expect volume=10000

step "pause stops the frame timer, resume starts it"
key space
check frames_stand
b=$(driver frames)
key space
check frames_grow "$b"
check driver expect pause=1 stop=1 caption=LEIS_SAAV1

step "sound: CPU while playing, and audio in the capture"
pid=$(pgrep -f 'Orvalis.exe' | head -n 1)
if [ -n "$pid" ]; then
  t0=$(awk '{print $14 + $15}' "/proc/$pid/stat")
  f0=$(driver frames)
  sleep 5
  t1=$(awk '{print $14 + $15}' "/proc/$pid/stat")
  f1=$(driver frames)
  hz=$(getconf CLK_TCK)
  echo "CPU while playing: $(((t1 - t0) * 100 / hz / 5))% of one core" | tee -a "$out/measured.txt"
  echo "frame events in 5 s: $((f1 - f0))" | tee -a "$out/measured.txt"
fi
if [ -s "$capture" ]; then
  loud=$(od -An -v -td2 -w2 "$capture" | awk '$1 > 300 || $1 < -300 {n++} END {print n + 0}')
  echo "audio capture: $(stat -c %s "$capture") bytes, $loud loud samples" | tee -a "$out/measured.txt"
  check test "$loud" -gt 1000
else
  echo "no audio capture (the device did not open; the silent output keeps the time)"
fi

step "stop"
check driver click stop
check driver expect pause=0 stop=0 caption= selected=8

step "rename through the popup menu and the input box"
read -r x y < <(driver rowpoint 2)
xdotool mousemove "$x" "$y" click 3
check driver menu
key Down Return
shot rename
check driver rename "Ocean song"
check driver expect row2="Ocean song" selected=2
# The names file: the local application-data folder (Windows), or the data home (Linux).
names=$(find "$folder" -path '*Thandry/Orvalis/config.ini' -exec grep -l '^\[Tracks\]' {} + | head -n 1)
check grep -q 'LEIS_SAAV2=Ocean song' "$names"
xdotool mousemove "$x" $((y + 13)) mousemove "$x" "$y"
check driver expect hint=LEIS_SAAV2

step "stopped, the frame timer sleeps"
# After the last handler one frame finds nothing to do, and then none comes.
check frames_stand

step "About box, with the frame timer running while it is open"
key Return
key alt+h a
check driver about-open
a=$(driver frames)
check frames_grow "$a"
shot about
check driver about 96
check driver click stop
check driver expect caption= pause=0 stop=0

step "restore the default name through the popup menu"
xdotool mousemove "$x" "$y" click 3
check driver menu
key Down Down Return
check driver expect row2=LEIS_SAAV2 selected=2
if grep -q 'LEIS_SAAV2=' "$names"; then
  echo "FAIL: the restored name is still in the names file"
  failures=$((failures + 1))
fi

step "media keys and the taskbar's thumbnail buttons drive the transport"
check driver appcommand play-pause
check driver expect selected=2 caption=LEIS_SAAV2 pause=1 stop=1
check driver appcommand next
check driver expect selected=3 caption=LEOF_SAAV
check driver appcommand previous
check driver expect selected=2 caption=LEIS_SAAV2
check driver appcommand play-pause # pauses: the frames stop
check frames_stand
b=$(driver frames)
check driver thumb play-pause # resumes
check frames_grow "$b"
check driver thumb next
check driver expect selected=3 caption=LEOF_SAAV
check driver thumb previous
check driver expect selected=2 caption=LEIS_SAAV2
check driver appcommand stop
check driver expect pause=0 stop=0 caption= selected=2
# The keys themselves while a window of another program has the focus: they reach Orvalis
# through its hot keys only. The driver's window keeps the focus until the keys are checked.
wine "$driver_exe" focus-elsewhere 600 >/dev/null 2>&1 &
elsewhere_pid=$!
elsewhere_shown() {
  elsewhere=$(xdotool search --name '^Elsewhere$' 2>/dev/null | head -n 1)
  [ -n "$elsewhere" ]
}
eventually elsewhere_shown
xdotool windowfocus --sync "$elsewhere" 2>/dev/null || xdotool windowfocus "$elsewhere"
key XF86AudioPlay
check driver expect selected=2 pause=1 stop=1 caption=LEIS_SAAV2
key XF86AudioNext
check driver expect selected=3 caption=LEOF_SAAV
key XF86AudioStop
check driver expect pause=0 stop=0 caption=
kill "$elsewhere_pid" 2>/dev/null
wait "$elsewhere_pid" 2>/dev/null
xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"

step "File > Export...: a minute of the selected track, with the music playing on"
mkdir -p "$WINEPREFIX/drive_c/export"
check driver click play
a=$(driver frames)
check driver export 'C:\export\selected.opus'
check frames_grow "$a"
check test -s "$WINEPREFIX/drive_c/export/selected.opus"
check driver export-escape 'C:\export\cancelled.flac'
check test -z "$(find "$WINEPREFIX/drive_c/export" -name 'cancelled*')"
check driver click stop

step "close"
check driver move 300 200
# The stems view, moved and sized by the user, then hidden again.
check driver show-stems
check driver expect stems=1
check driver move-stems 700 150 600 400
stems_frame=$(driver state | sed -n 's/^stems-frame=//p')
check driver show-stems
check driver expect stems=0
# The row the close leaves selected, which the next start selects again.
selected=$(driver state | sed -n 's/^selected=//p')
check driver close
if ! eventually ended; then
  shot not-closed
  echo "FAIL: the program did not end on close"
  failures=$((failures + 1))
fi

step "a restart shows the row, volume and place the close left; File > Quit and the end of the session keep them too"
wine "$exe" "$@" >"$out/orvalis-again.log" 2>&1 &
orvalis=$!
check driver wait
check driver expect "selected=$selected" volume=10000 left=300 top=200
check driver show-stems
check driver expect stems=1 "stems-frame=$stems_frame"
check driver show-stems
check driver expect stems=0
window=$(xdotool search --name '^Orvalis$' | head -n 1)
xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
key Tab Home
check driver expect volume=0
key alt+f q
check eventually ended
wine "$exe" "$@" >"$out/orvalis-again.log" 2>&1 &
orvalis=$!
check driver wait
check driver expect "selected=$selected" volume=0 left=300 top=200
check driver move 320 210
check driver endsession
check grep -q '^Left=320' "$names"
check grep -q '^Volume=0' "$names"
# Ctrl+Q quits as File > Quit does.
window=$(xdotool search --name '^Orvalis$' | head -n 1)
xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
key ctrl+q
check eventually ended
step "the title says when no sound device plays"
# SDL finds no driver of that name, so the silent output stands in from the start.
SDL_AUDIODRIVER=no-such-driver wine "$exe" "$@" >"$out/orvalis-silent.log" 2>&1 &
orvalis=$!
check driver wait
check driver expect "title=Orvalis (no sound device)"
check driver close
eventually ended

echo "Orvalis.exe: $(stat -c %s "$exe") bytes" | tee -a "$out/measured.txt"

# The display's dpi is Wine's setting in the registry, read by each process as it starts:
# the session starts afresh, so that its desktop and the program have the same one.
for dpi in 120 144 192; do
  step "layout at $dpi dpi"
  # Each start opens where and as designed: the player's remembered section goes, and of the
  # stems view's only whether it is shown stays.
  [ -f "$names" ] && sed -i -e '/^\[Player\]/,/^\[/{/^\[Player\]/d;/^\[/!d}' \
    -e '/^\[Stems view\]/,/^\[/{/^\(Left\|Top\|Width\|Height\)=/d}' "$names"
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
  wineserver -w
  wine "$exe" "$@" >"$out/orvalis-$dpi.log" 2>&1 &
  orvalis=$!
  check driver wait
  check driver layout "$dpi"
  shot "main-$dpi"
  window=$(xdotool search --name '^Orvalis$' | head -n 1)
  xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
  key alt+h a
  check driver about-open
  shot "about-$dpi"
  check driver about "$dpi"
  # The stems view as the run before left it: hidden at 120 and 192 dpi, shown at 144.
  if [ "$dpi" = 144 ]; then
    check driver expect stems=1
    check driver stems-layout "$dpi"
    shot "stems-$dpi"
    check driver show-stems
    check driver expect stems=0
  else
    check driver expect stems=0
    check driver show-stems
    check driver stems-layout "$dpi"
    shot "stems-$dpi"
  fi
  check driver close
  if ! eventually ended; then
    echo "FAIL: the program did not end on close at $dpi dpi"
    failures=$((failures + 1))
  fi
done

step "no game found: the box offers the folder dialog"
# Neither the registry nor the saved setting names the game any more.
wine reg delete 'HKLM\SOFTWARE\ubi soft\myst III: Exile' /reg:32 /f >/dev/null 2>&1
rm -f "$WINEPREFIX/drive_c/ProgramData/Thandry/Orvalis/config.ini"
wineserver -w
wine "$exe" "$@" >"$out/orvalis-dialog.log" 2>&1 &
orvalis=$!
check driver no-game choose
shot no-game
# It opens at My Computer, which is no folder on a disk: OK says so, and it comes again.
check driver browse ok
check driver dismiss '"My Computer" is not a folder on a disk.'
check driver browse cancel
check driver dismiss 'Myst III is required to use this application'
check ends_with 1

# A start without the game: its box is answered with BUTTON, then each message box in turn
# with OK, the last the required one; the program ends with status 1.
#   no_game_ends LOG BUTTON MESSAGE...
program_args=("$@")
no_game_ends() {
  local log=$1 button=$2 said
  shift 2
  wine "$exe" "${program_args[@]}" >"$out/$log" 2>&1 &
  orvalis=$!
  check driver no-game "$button"
  for said in "$@" 'Myst III is required to use this application'; do
    check driver dismiss "$said"
  done
  check ends_with 1
}

step "no game found: Cancel in the box ends the program"
no_game_ends orvalis-no-game.log cancel

step "no game found: demo stems that cannot be made are said so"
# The build tree has no orvalis-demo-data.exe beside Orvalis.exe, as the installed program
# has (the installer's test makes and plays them).
no_game_ends orvalis-no-demo.log demo 'The demo stems cannot be made: '

echo "$failures failed"
[ "$failures" -eq 0 ]
