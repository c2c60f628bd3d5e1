#!/usr/bin/env bash
# Times `orvalis --print-data-folder` (start, detection, exit) in a home with many Proton
# prefixes and no game, made by make-prefixes.sh: the median of 10 runs, in milliseconds.
# Usage: bench/detection/run.sh [PREFIXES, default 150]
set -euo pipefail
cd "$(dirname "$0")/../.."
bin=build/release/app/orvalis
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
bench/detection/make-prefixes.sh "$home" "${1:-150}"
times=()
for i in $(seq 11); do
  start=$(date +%s%N)
  env -i HOME="$home" PATH=/usr/bin:/bin "$bin" --print-data-folder >/dev/null || true
  [ "$i" -gt 1 ] && times+=($(( ($(date +%s%N) - start) / 1000000 )))
done
printf '%s\n' "${times[@]}" | sort -n | sed -n 5p | xargs echo "median ms:"
