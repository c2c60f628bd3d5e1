#!/usr/bin/env bash
# Installs what is missing, builds Orvalis, and says what was built.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
echo
echo "Built the engine libraries and their tests in build/release."
echo "The window is not part of this build yet; try the engine with:"
echo "  ctest --test-dir build/release --output-on-failure"
