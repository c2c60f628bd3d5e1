#!/usr/bin/env bash
# The Windows installer under Wine, silently: it puts Orvalis.exe into Program Files with a
# Start-menu entry and a full uninstall entry, the program then starts from there, and the
# uninstaller takes all of it away again, closing a running Orvalis first. A program of the
# folder that does not close (a long render) stops the uninstaller before it removes
# anything; once it has ended, the uninstaller removes all. Without the game, the installed
# program's "Play Demo Stems" makes the demo stems with the installed tool and plays them.
#   installer-test.sh SETUP.EXE OUT DRIVER   DRIVER: orvalis-window-driver.exe
set -uo pipefail
setup=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
mkdir -p "$2"
out=$(cd "$2" && pwd)
driver_exe=$(cd "$(dirname "$3")" && pwd)/$(basename "$3")
folder="$out/wine"
rm -rf "$folder"
mkdir -p "$folder/home"
export HOME="$folder/home" WINEPREFIX="$folder/prefix" WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
# The tests' shell helpers: eventually and start_xvfb.
source "$(dirname "$0")/../support/shell.sh"
# The installer, the program and the uninstaller share one display of their own.
start_xvfb 1024x768x24 "$out" || { echo "FAIL: Xvfb gave no display"; exit 1; }
trap 'wineserver -k 2>/dev/null; kill "$xvfb" 2>/dev/null; wait 2>/dev/null' EXIT
failures=0
check() { if ! "$@"; then echo "FAIL: $*"; failures=$((failures + 1)); else echo "ok   $*"; fi; }
# Whether a program of this test's Wine prefix runs whose command line matches (other
# prefixes on the machine may run the same programs).
running() {
  local pid
  for pid in $(pgrep -f -i "$1"); do
    tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qx "WINEPREFIX=$WINEPREFIX" && return 0
  done
  return 1
}
not_running() { ! running "$1"; }

root="$WINEPREFIX/drive_c"
program="$root/Program Files/Orvalis"
menu="$root/ProgramData/Microsoft/Windows/Start Menu/Programs/Orvalis"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Orvalis'
value() { wine reg query "$key" /v "$1" /reg:64 2>/dev/null | tr -d '\r' | awk -v v="$1" '$1 == v {print $3}'; }
installed() { [ -f "$program/bin/Orvalis.exe" ] && [ -f "$menu/Orvalis.lnk" ] && [ -n "$(value UninstallString)" ]; }
removed() { [ ! -e "$program" ] && [ ! -e "$menu" ] && [ -z "$(value UninstallString)" ]; }
# The uninstaller finishes from a copy of itself, after the command has returned.
uninstall() { wine 'C:\Program Files\Orvalis\Uninstall.exe' /S; wineserver -w; }

wineboot -i >/dev/null 2>&1
wine "$setup" /S
wineserver -w
check installed
check test -f "$program/licences/sources.txt"
# The Windows README, in CR LF line ends, with the version filled in.
check grep -q $'^Orvalis [0-9.]* for Windows\r$' "$program/README.txt"
check grep -q 'LOCALAPPDATA' "$program/README.txt"
check sh -c "wine 'C:\\Program Files\\Orvalis\\bin\\orvalis-render.exe' --help 2>/dev/null | grep -qi usage"
check test "$(value DisplayName)" = Orvalis
check test "$(value Publisher)" = Thandry
check grep -q '^Orvalis [0-9.]* for Windows' <(echo "Orvalis $(value DisplayVersion) for Windows")
check test "$(value DisplayIcon)" = 'C:\Program' # the value's first word: C:\Program Files\...
check test -n "$(value InstallLocation)"
check test $(($(value EstimatedSize))) -gt 1000 # kilobytes

step() { echo "--- $*"; }
driver() { wine "$driver_exe" "$@" | tr -d '\r'; return "${PIPESTATUS[0]}"; }

step "without the game, demo stems that cannot be made are said so in the tool's words"
# A file stands where the demo folder goes.
local_app=$(echo "$root"/users/*/AppData/Local)
mkdir -p "$local_app/Thandry/Orvalis"
echo "not a folder" >"$local_app/Thandry/Orvalis/demo"
wine 'C:\Program Files\Orvalis\bin\Orvalis.exe' >"$out/orvalis-no-demo.log" 2>&1 &
orvalis=$!
check driver no-game demo
check driver dismiss 'The demo stems cannot be made: orvalis-demo-data: error: cannot write'
check driver dismiss 'Myst III is required to use this application'
check eventually sh -c "! kill -0 $orvalis 2>/dev/null"
rm "$local_app/Thandry/Orvalis/demo"

step "without the game, Play Demo Stems makes the demo stems with the installed tool and plays them"
wine 'C:\Program Files\Orvalis\bin\Orvalis.exe' >"$out/orvalis-demo.log" 2>&1 &
orvalis=$!
check driver no-game demo
# Making them takes the better part of a minute on two cores: the window comes after.
for _ in 1 2 3 4 5; do driver wait >/dev/null && break; done
check driver wait
check driver click play
check driver expect pause=1 stop=1
check driver close
check eventually sh -c "! kill -0 $orvalis 2>/dev/null"
check test -f "$local_app/Thandry/Orvalis/demo/M3DATA/RSRC.m3r"
# The next start finds them, with no box, and names them in the system's separators.
found=$(wine 'C:\Program Files\Orvalis\bin\Orvalis.exe' --print-data-folder | tr -d '\r')
check test "${found%\\Thandry\\Orvalis\\demo\\M3DATA\\}" != "$found"
check test "${found//\//}" = "$found"
wine 'C:\Program Files\Orvalis\bin\Orvalis.exe' >>"$out/orvalis-demo.log" 2>&1 &
orvalis=$!
check driver wait
check driver close
check eventually sh -c "! kill -0 $orvalis 2>/dev/null"

# Demo stems, for the program to play from its installed place.
wine 'C:\Program Files\Orvalis\bin\orvalis-demo-data.exe' 'C:\Demo' --short --seed 2 >/dev/null 2>&1
check test -f "$root/Demo/M3DATA/COMM/COMM_SqueeChirp.wav"

# Orvalis from its installed place, until its window shows.
start_orvalis() {
  wine 'C:\Program Files\Orvalis\bin\Orvalis.exe' --data-folder 'C:\Demo' >>"$out/orvalis.log" 2>&1 &
  orvalis=$!
  check eventually sh -c "xdotool search --name '^Orvalis' >/dev/null"
}

step "installing again while Orvalis plays closes it first"
start_orvalis
wine "$setup" /S
check eventually sh -c "! kill -0 $orvalis 2>/dev/null"
wineserver -w
check installed

step "uninstalling while Orvalis plays closes it first and removes everything"
start_orvalis
uninstall
check eventually removed
check eventually sh -c "! kill -0 $orvalis 2>/dev/null"

step "a program of the folder that keeps running stops the uninstaller before it removes anything"
wine "$setup" /S
wineserver -w
check installed
# A render of ten years (some forty minutes), which keeps running: running once it shows
# its progress.
wine 'C:\Program Files\Orvalis\bin\orvalis-render.exe' --data-folder 'C:\Demo' --track MENU \
  --duration 87600h --events 'C:\render.log' --progress 2>"$out/render.log" &
render=$!
check eventually test -s "$out/render.log"
wine 'C:\Program Files\Orvalis\Uninstall.exe' /S
# The uninstaller gives the render half a minute to end, then gives up; until it has, the
# copy of itself that it runs from is running.
check running 'nsu.*\\un\.exe'
eventually not_running 'nsu.*\\un\.exe'
check installed
check test -f "$program/bin/orvalis-render.exe"
wine taskkill /F /IM orvalis-render.exe >/dev/null 2>&1
wait "$render" 2>/dev/null
uninstall
check eventually removed

echo "$failures failed"
[ "$failures" -eq 0 ]
