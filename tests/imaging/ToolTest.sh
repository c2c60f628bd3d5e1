#!/usr/bin/env bash
# Runs orvalis-image on a generated TGA, on the About picture and on a broken PNG.
# Usage: ToolTest.sh TOOL SOURCE_DIR WORK_DIR
set -euo pipefail
tool=$1 source=$2 work=$3
mkdir -p "$work"
fail() { echo "FAIL: $*"; exit 1; }

# A 2 x 2 true-colour TGA, 24 bits, top row first: blue, green, red per pixel.
printf '\0\0\2\0\0\0\0\0\0\0\0\0\2\0\2\0\30\40\1\2\3\4\5\6\7\10\11\12\13\14' > "$work/tiny.tga"
line=$("$tool" "$work/tiny.tga" --kind tga --layout abgr32 --out "$work/tiny.raw")
[ "$line" = "2 2 32 0 2" ] || fail "tiny.tga described as '$line'"
expected=$(printf '\377\1\2\3\377\4\5\6\377\7\10\11\377\12\13\14' | od -An -tx1)
[ "$(od -An -tx1 < "$work/tiny.raw")" = "$expected" ] || fail "tiny.tga pixels differ"

line=$("$tool" "$source/resources/about.png" --kind=png --out "$work/about.raw")
[ "$line" = "150 150 32 1 3" ] || fail "about.png described as '$line'"
[ "$(stat -c %s "$work/about.raw")" = 90000 ] || fail "about.png pixel count"

head -c 40 "$source/resources/about.png" > "$work/broken.png"
status=0
message=$("$tool" "$work/broken.png" --kind png 2>&1 >/dev/null) || status=$?
[ "$status" = 2 ] || fail "broken.png gave status $status"
case "$message" in "orvalis-image: error: "*PNG*) ;; *) fail "broken.png said '$message'" ;; esac

status=0
"$tool" "$work/tiny.tga" --kind gif 2>/dev/null || status=$?
[ "$status" = 2 ] || fail "unknown kind gave status $status"
"$tool" --help | grep -q -- '--layout' || fail "--help"
"$tool" --version | grep -q '^orvalis-image ' || fail "--version"
echo "orvalis-image checks passed"
