#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the Release build with the long
# sweeps, then the unit tests again under AddressSanitizer + UndefinedBehaviorSanitizer, the
# audio tests under ThreadSanitizer, and the Windows cross build with its tests under Wine.
# The last lines say which stages passed and how long each took.
set -euo pipefail
cd "$(dirname "$0")"
./dev/install-deps.sh all
jobs=$(nproc)

passed=()
stage=""
started=$SECONDS
summary() {
  local status=$?
  if [ -n "$stage" ]; then
    echo "test.sh: FAILED in $stage; passed: ${passed[*]:-none}"
  else
    echo "test.sh: all stages passed: ${passed[*]}"
  fi
  echo "test.sh: $(minutes $((SECONDS - started))) in all"
  exit "$status"
}
trap summary EXIT
minutes() { printf '%d min %02d s' $(($1 / 60)) $(($1 % 60)); }
begin() { stage=$1; stage_started=$SECONDS; echo "== $*"; }
end() {
  passed+=("$stage ($(minutes $((SECONDS - stage_started))))")
  stage=""
}

begin format "and layering"
./dev/check-format.sh
./dev/check-layers.sh
end

begin release
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs"
ctest --test-dir build/release --output-on-failure -j "$jobs"
end

begin package
./dev/check-package.sh build/release
end

begin asan+ubsan
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
ctest --test-dir build/asan --output-on-failure -j "$jobs" -LE long
end

begin tsan "(audio threads)"
cmake --preset tsan >/dev/null
cmake --build --preset tsan -j "$jobs" --target audio_tests
ctest --test-dir build/tsan --output-on-failure -j "$jobs" -R '^Audio'
end

begin windows "(mingw-w64 cross build, tests under Wine)"
ORVALIS_WINDOWS_DEPS=$(./dev/windows-deps.sh)
export ORVALIS_WINDOWS_DEPS
# A tree configured with another libraries' folder keeps that folder's paths: start anew.
if [ -f build/windows/CMakeCache.txt ] &&
  ! grep -qxF "ORVALIS_WINDOWS_DEPS:PATH=$ORVALIS_WINDOWS_DEPS" build/windows/CMakeCache.txt; then
  rm -rf build/windows
fi
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$jobs"
# The window's tests (WindowGui) run among these, alone, on an Xvfb display of their own.
ctest --test-dir build/windows --output-on-failure -j "$jobs"
# The zip and the installer, which is installed, started and uninstalled under Wine.
cmake --build --preset windows --target windows-installer >/dev/null
tests/ui-win32/installer-test.sh build/windows/orvalis-windows-*-setup.exe \
  build/windows/tests/ui-win32/installer
end

begin fuzz "(short runs)"
./dev/run-fuzzers.sh 5
end
