#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the Release build with the long
# sweeps, then the unit tests again under AddressSanitizer + UndefinedBehaviorSanitizer, the
# audio tests under ThreadSanitizer, and the Windows cross build with its tests under Wine.
# A stage that fails does not stop the others (only the package stage needs the Release
# one); the last lines name every stage that passed, failed or was skipped, with its time,
# and the status is non-zero when any failed.
set -uo pipefail
cd "$(dirname "$0")"
./dev/install-deps.sh all || exit 1
jobs=$(nproc)

stage_format() {
  ./dev/check-format.sh
  ./dev/check-layers.sh
}

stage_release() {
  cmake --preset release >/dev/null
  cmake --build --preset release -j "$jobs"
  CHECK_PATHS_JOBS=$jobs ./dev/check-paths.sh build/release
  CHECK_HEADERS_JOBS=$jobs ./dev/check-headers.sh build/release
  ctest --test-dir build/release --output-on-failure -j "$jobs"
}

stage_package() {
  ./dev/check-package.sh build/release
}

stage_asan() {
  cmake --preset asan >/dev/null
  cmake --build --preset asan -j "$jobs"
  ctest --test-dir build/asan --output-on-failure -j "$jobs" -LE long
}

stage_tsan() {
  cmake --preset tsan >/dev/null
  cmake --build --preset tsan -j "$jobs" --target audio_tests
  ctest --test-dir build/tsan --output-on-failure -j "$jobs" -R '^Audio'
}

stage_windows() {
  ORVALIS_WINDOWS_DEPS=$(./dev/windows-deps.sh)
  export ORVALIS_WINDOWS_DEPS
  # A tree configured with another libraries' folder keeps that folder's paths: start anew.
  if [ -f build/windows/CMakeCache.txt ] &&
    ! grep -qxF "ORVALIS_WINDOWS_DEPS:PATH=$ORVALIS_WINDOWS_DEPS" build/windows/CMakeCache.txt; then
    rm -rf build/windows
  fi
  cmake --preset windows >/dev/null
  cmake --build --preset windows -j "$jobs"
  CHECK_PATHS_JOBS=$jobs ./dev/check-paths.sh build/windows
  CHECK_HEADERS_JOBS=$jobs ./dev/check-headers.sh build/windows
  # The window's tests (WindowGui) run among these, alone, on an Xvfb display of their own.
  ctest --test-dir build/windows --output-on-failure -j "$jobs"
  # The zip and the installer, which is installed, started and uninstalled under Wine.
  cmake --build --preset windows --target windows-installer >/dev/null
  tests/ui-win32/installer-test.sh build/windows/orvalis-windows-*-setup.exe \
    build/windows/tests/ui-win32/installer build/windows/tests/ui-win32/orvalis-window-driver.exe
}

stage_fuzz() {
  ./dev/run-fuzzers.sh 5
}

minutes() { printf '%d min %02d s' $(($1 / 60)) $(($1 % 60)); }
passed=()
failed=()
skipped=()
started=$SECONDS

# run NAME NEEDS TITLE...: runs stage_NAME in a shell of its own that stops at the first
# command that fails; skipped when the stage NEEDS (empty: none) did not pass.
run() {
  local name=$1 needs=$2 at=$SECONDS status
  shift 2
  if [ -n "$needs" ] && [[ " ${passed[*]%% *} " != *" $needs "* ]]; then
    skipped+=("$name")
    echo "== $name: skipped, as $needs did not pass"
    return
  fi
  echo "== $name${*:+ $*}"
  (
    set -e
    "stage_$name"
  )
  status=$?
  if [ "$status" -eq 0 ]; then
    passed+=("$name ($(minutes $((SECONDS - at))))")
  else
    failed+=("$name ($(minutes $((SECONDS - at))))")
    echo "== $name FAILED (status $status)"
  fi
}

run format "" "and layering"
run release ""
run package release
run asan ""  "(AddressSanitizer + UndefinedBehaviorSanitizer)"
run tsan "" "(audio threads)"
run windows "" "(mingw-w64 cross build, tests under Wine)"
run fuzz "" "(short runs)"

echo "test.sh: passed: ${passed[*]:-none}"
[ ${#skipped[@]} -eq 0 ] || echo "test.sh: skipped: ${skipped[*]}"
[ ${#failed[@]} -eq 0 ] || echo "test.sh: FAILED: ${failed[*]}"
echo "test.sh: $(minutes $((SECONDS - started))) in all"
[ ${#failed[@]} -eq 0 ]
