#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan + UBSan) and runs each for a short time
# on its seed corpus. Usage: dev/run-fuzzers.sh [seconds per target, default 10]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-10}
command -v clang++ >/dev/null || { echo "clang++ not found: fuzzers skipped"; exit 0; }
cmake --preset fuzz >/dev/null
# Only the fuzz targets and what they link: the rest of the tree is built and tested elsewhere.
mapfile -t wanted < <(cmake --build --preset fuzz --target help | grep -o '^fuzz_[a-z0-9_]*' | sort -u)
cmake --build --preset fuzz -j "$(nproc)" --target "${wanted[@]}"
shopt -s nullglob
targets=(build/fuzz/fuzz/*/fuzz_*)
for target in "${targets[@]}"; do
  name=$(basename "$target"); name=${name#fuzz_}
  corpus=fuzz/corpus/$name
  work=build/fuzz/corpus/$name
  artifacts=build/fuzz/artifacts/$name
  mkdir -p "$work" "$artifacts"
  [ -d "$corpus" ] && cp -r "$corpus"/. "$work"/ 2>/dev/null || true
  echo "fuzz $name for ${seconds}s"
  "$target" -max_total_time="$seconds" -print_final_stats=0 -artifact_prefix="$artifacts/" \
    "$work" > "build/fuzz/$name.log" 2>&1 \
    || { tail -40 "build/fuzz/$name.log"; echo "fuzz $name FAILED (input kept in $artifacts)"
      exit 1; }
done
echo "fuzzers: ${#targets[@]} run clean"
