#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the Release build with the long
# sweeps, then the unit tests again under AddressSanitizer + UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
jobs=$(nproc)

echo "== format"
./scripts/check-format.sh

echo "== release"
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs"
ctest --test-dir build/release --output-on-failure -j "$jobs"

echo "== asan+ubsan"
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
ctest --test-dir build/asan --output-on-failure -j "$jobs" -LE long

echo "== fuzz (short runs)"
./scripts/run-fuzzers.sh 5
