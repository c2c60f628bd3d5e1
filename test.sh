#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the Release build with the long
# sweeps, then the unit tests again under AddressSanitizer + UndefinedBehaviorSanitizer, and
# the audio tests under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
jobs=$(nproc)

echo "== format and layering"
./scripts/check-format.sh
./scripts/check-layers.sh

echo "== release"
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs"
ctest --test-dir build/release --output-on-failure -j "$jobs"

echo "== package"
./scripts/check-package.sh build/release

echo "== asan+ubsan"
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
ctest --test-dir build/asan --output-on-failure -j "$jobs" -LE long

echo "== tsan (audio threads)"
cmake --preset tsan >/dev/null
cmake --build --preset tsan -j "$jobs" --target audio_tests
ctest --test-dir build/tsan --output-on-failure -j "$jobs" -R '^Audio'

echo "== fuzz (short runs)"
./scripts/run-fuzzers.sh 5
