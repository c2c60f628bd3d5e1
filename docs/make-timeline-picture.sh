#!/bin/sh
# Draws docs/timeline-ma_m2.png, the README's picture: twelve minutes of MA_M2 on the demo
# stems of seed 1, charted by orvalis-render --timeline and turned into a PNG by
# rsvg-convert. Run from the repository after a release build:
#   cmake --preset release && cmake --build --preset release -j4
#   docs/make-timeline-picture.sh
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$root/build/release}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$build/tools/demo-data/orvalis-demo-data" "$scratch/demo" --seed 1 >/dev/null
"$build/tools/render/orvalis-render" --track MA_M2 --duration 12m \
  --data-folder "$scratch/demo" --timeline "$scratch/ma_m2.svg" --progress
rsvg-convert --background-color white "$scratch/ma_m2.svg" -o "$root/docs/timeline-ma_m2.png"
echo "wrote $root/docs/timeline-ma_m2.png"
