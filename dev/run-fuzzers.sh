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
# One target on one core: as many run at once as there are cores, each for the whole time.
fuzz_one() {
  local target=$1 name corpus work artifacts
  name=$(basename "$target"); name=${name#fuzz_}
  corpus=fuzz/corpus/$name
  work=build/fuzz/corpus/$name
  artifacts=build/fuzz/artifacts/$name
  mkdir -p "$work" "$artifacts"
  [ -d "$corpus" ] && cp -r "$corpus"/. "$work"/ 2>/dev/null || true
  if "$target" -max_total_time="$seconds" -print_final_stats=0 -artifact_prefix="$artifacts/" \
    "$work" > "build/fuzz/$name.log" 2>&1; then
    echo "fuzz $name for ${seconds}s: clean"
  else
    tail -40 "build/fuzz/$name.log"
    echo "fuzz $name FAILED (input kept in $artifacts)"
    return 1
  fi
}
pids=()
for target in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$(nproc)" ]; do wait -n || true; done
  fuzz_one "$target" &
  pids+=($!)
done
failed=0
for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
[ "$failed" -eq 0 ] || exit 1
echo "fuzzers: ${#targets[@]} run clean"
