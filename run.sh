#!/usr/bin/env bash
# Installs what is missing, builds Orvalis and starts it. Arguments go to the program.
# Without the game (and without --data-folder), it plays synthetic demo stems instead,
# made once into $XDG_DATA_HOME/Thandry/Orvalis/demo; a game installed later is still found.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
bin=build/release

args=("$@")
given=no
for arg in "$@"; do
  [ "$arg" = "--data-folder" ] && given=yes
done
if [ "$given" = no ] && ! "$bin/app/orvalis" --print-data-folder >/dev/null; then
  demo="${XDG_DATA_HOME:-$HOME/.local/share}/Thandry/Orvalis/demo"
  if [ ! -f "$demo/M3DATA/RSRC.m3r" ]; then
    echo "No Myst III found: making demo stems in $demo (once)..."
    "$bin/tools/demo-data/orvalis-demo-data" "$demo"
  fi
  echo "Playing the demo stems in $demo (synthetic sounds, not the game's music)."
  args+=(--data-folder "$demo")
fi
exec "$bin/app/orvalis" "${args[@]}"
