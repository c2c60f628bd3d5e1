#!/usr/bin/env bash
# Installs what building and running needs, builds the player and the demo tool (no tests)
# and starts Orvalis. Arguments go to the program.
# Without the game (and without --data-folder), it makes synthetic demo stems once, into
# $XDG_DATA_HOME/Thandry/Orvalis/demo, where the program finds them after any game.
set -euo pipefail
cd "$(dirname "$0")"
./dev/install-deps.sh run
cmake --preset player >/dev/null
cmake --build --preset player -j "$(nproc)" --target orvalis orvalis-demo-data
bin=build/player

args=("$@")
given=no
for arg in "$@"; do
  case "$arg" in
    --data-folder | --data-folder=* | --help | --version | --print-data-folder) given=yes ;;
  esac
done
if [ "$given" = no ] && ! "$bin/app/orvalis" --print-data-folder >/dev/null; then
  demo="${XDG_DATA_HOME:-$HOME/.local/share}/Thandry/Orvalis/demo"
  if [ ! -f "$demo/M3DATA/RSRC.m3r" ]; then
    echo "No Myst III found: making demo stems in $demo (once)..."
    "$bin/tools/demo-data/orvalis-demo-data" "$demo"
  fi
  # Found there by the program itself, after any game, so a second ./run.sh hands over to
  # the running one as a plain start does.
  echo "Playing the demo stems in $demo (synthetic sounds, not the game's music)."
fi
exec "$bin/app/orvalis" "${args[@]}"
