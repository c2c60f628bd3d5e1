#!/usr/bin/env bash
# Runs the Windows window's tests (tests/ui-win32/gui-tests.sh) on the Windows build tree:
# Orvalis.exe under Wine on an Xvfb display of its own. Screenshots and measurements go to
# build/windows/tests/ui-win32/gui. Build the tree first (README: Building for Windows).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
tree=${1:-$here/build/windows}
exec "$here/tests/ui-win32/gui-tests.sh" "$tree" "$tree/tests/ui-win32/gui"
