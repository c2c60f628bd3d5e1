#!/usr/bin/env bash
# The Windows installer under Wine, silently: it puts Orvalis.exe into Program Files with a
# Start-menu entry and an uninstall entry, the program then starts from there, and the
# uninstaller takes all of it away again.
#   installer-test.sh SETUP.EXE OUT
set -uo pipefail
setup=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
mkdir -p "$2"
out=$(cd "$2" && pwd)
folder="$out/wine"
rm -rf "$folder"
mkdir -p "$folder/home"
export HOME="$folder/home" WINEPREFIX="$folder/prefix" WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
trap 'wineserver -k 2>/dev/null' EXIT
failures=0
check() { if ! "$@"; then echo "FAIL: $*"; failures=$((failures + 1)); else echo "ok   $*"; fi; }

wineboot -i >/dev/null 2>&1
# The installer makes windows even when silent: a display of its own.
xvfb-run -a sh -c 'wine "$0" /S; wineserver -w' "$setup" >/dev/null 2>&1
root="$WINEPREFIX/drive_c"
check test -f "$root/Program Files/Orvalis/bin/Orvalis.exe"
check test -f "$root/Program Files/Orvalis/licences/sources.txt"
# The Windows README, in CR LF line ends, with the version filled in.
check grep -q $'^Orvalis [0-9.]* for Windows\r$' "$root/Program Files/Orvalis/README.txt"
check grep -q 'LOCALAPPDATA' "$root/Program Files/Orvalis/README.txt"
check test -f "$root/ProgramData/Microsoft/Windows/Start Menu/Programs/Orvalis/Orvalis.lnk"
check sh -c "wine reg query 'HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Orvalis' /v UninstallString /reg:64 2>/dev/null | grep -q Uninstall.exe"
check sh -c "wine 'C:\\Program Files\\Orvalis\\bin\\orvalis-render.exe' --help 2>/dev/null | grep -qi usage"

xvfb-run -a sh -c "wine 'C:\\Program Files\\Orvalis\\Uninstall.exe' /S; wineserver -w" >/dev/null 2>&1
# The uninstaller finishes from a copy of itself, after the command has returned.
for _ in $(seq 1200); do
  [ -e "$root/Program Files/Orvalis/bin/Orvalis.exe" ] ||
    [ -e "$root/ProgramData/Microsoft/Windows/Start Menu/Programs/Orvalis" ] || break
  sleep 0.1
done
check test ! -e "$root/Program Files/Orvalis/bin/Orvalis.exe"
check test ! -e "$root/ProgramData/Microsoft/Windows/Start Menu/Programs/Orvalis"
echo "$failures failed"
[ "$failures" -eq 0 ]
