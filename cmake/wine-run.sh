#!/bin/sh
# Runs a Windows program of the cross build under Wine: wine-run.sh FOLDER PROGRAM ARGS...
# The Wine prefix and a home folder for it live in FOLDER (one per build tree), made on
# first use, so nothing is written to the real home. "wine-run.sh FOLDER" only makes them.
set -eu
mkdir -p "$1/home"
folder=$(cd "$1" && pwd) # Wine wants an absolute prefix
shift
export HOME="$folder/home"
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share"
export XDG_CACHE_HOME="$HOME/.cache"
export WINEPREFIX="$folder/prefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
if [ ! -f "$WINEPREFIX/.made" ]; then
  # Tests start in parallel: the first one makes the prefix, the others wait for it.
  flock "$folder/lock" sh -c '
    [ -f "$WINEPREFIX/.made" ] && exit 0
    wineboot -i >/dev/null 2>&1
    wineserver -w
    touch "$WINEPREFIX/.made"'
fi
# Windows are made without a display, by Wine's null graphics driver, so that a test can
# build a window in its own process. Kept apart from the prefix's making, so that a prefix
# made before gets it too.
if [ ! -f "$WINEPREFIX/.windowless" ]; then
  flock "$folder/lock" sh -c '
    [ -f "$WINEPREFIX/.windowless" ] && exit 0
    wine reg add "HKCU\\Software\\Wine\\Drivers" /v Graphics /d null /f >/dev/null 2>&1
    wineserver -w
    touch "$WINEPREFIX/.windowless"'
fi
[ $# -eq 0 ] && exit 0
# A program that starts just as Wine's server ends (or as another one starts it) can lose
# the connection before it runs: it then ends with a failure and prints nothing, or only a
# "wine client error". Such a start is tried once more; every other outcome, the program's
# own failures too, is passed on as it is. Its output is passed on when it has ended.
out=$(mktemp "$folder/stdout.XXXXXX")
err=$(mktemp "$folder/stderr.XXXXXX")
trap 'rm -f "$out" "$err"' EXIT
for attempt in 1 2; do
  status=0
  wine "$@" >"$out" 2>"$err" || status=$?
  [ "$status" -eq 0 ] || [ "$attempt" -eq 2 ] && break
  if [ -s "$out" ] || { [ -s "$err" ] && ! grep -q '^wine client error' "$err"; }; then
    break
  fi
done
cat "$out"
cat "$err" >&2
exit "$status"
