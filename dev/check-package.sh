#!/usr/bin/env bash
# Builds the Debian package from a build tree and checks it as a distribution would: the
# desktop entry and metainfo validate, lintian finds no error, and the programs run from a
# scratch root the package was unpacked into, where orvalis also meets a computer without
# the game (tests/package/NoGameStart.sh).
set -euo pipefail
tree=${1:-build/release}
cd "$(dirname "$0")/.."

desktop-file-validate resources/org.thandry.Orvalis.desktop
out=$(cmake --build "$tree" --target package 2>&1) || { echo "$out" >&2; exit 1; }
appstreamcli validate --no-net --pedantic "$tree/resources/org.thandry.Orvalis.metainfo.xml" \
  >/dev/null

deb=$(ls "$tree"/orvalis_*_*.deb)
status=0
out=$(lintian --fail-on error "$deb" 2>&1) || status=$?
grep -v 'running with root privileges' <<<"$out" || true
[ "$status" -eq 0 ]

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
"$root/usr/bin/orvalis" --version
"$root/usr/bin/orvalis-render" --help >/dev/null
test -f "$root/usr/share/metainfo/org.thandry.Orvalis.metainfo.xml"
test -f "$root/usr/share/icons/hicolor/256x256/apps/orvalis.png"
test -f "$root/usr/share/man/man1/orvalis-image.1.gz"
test -f "$root/usr/share/doc/orvalis/README.md"
for section in KEYS FILES 'MEDIA CONTROLS' 'SINGLE INSTANCE' 'DEMO STEMS'; do
  zcat "$root/usr/share/man/man1/orvalis.1.gz" | grep -q "^\.SH \"\?$section" ||
    { echo "check-package: orvalis(1) has no $section section" >&2; exit 1; }
done
depends=$(dpkg-deb -f "$deb" Depends)
for needed in fonts-wine libqt6svg6; do
  grep -q "$needed" <<<"$depends" ||
    { echo "check-package: the package does not depend on $needed" >&2; exit 1; }
done
if dpkg-deb -c "$deb" | grep -Eq '_tests$|bench'; then
  echo "check-package: test or benchmark binaries in the package" >&2
  exit 1
fi
tests/package/NoGameStart.sh "$root"
echo "package: $(basename "$deb") ok"
