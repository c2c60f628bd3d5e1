#!/usr/bin/env bash
# Runs orvalis-image on a generated TGA, on the About picture and on a broken PNG.
# Usage: ToolTest.sh TOOL SOURCE_DIR WORK_DIR
set -euo pipefail
tool=$1 source=$2 work=$3
rm -rf "$work"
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
# A file that is no picture must not pass for a huge one with no pixels.
status=0
message=$("$tool" "$source/README.md" --kind tga --out "$work/readme.raw" 2>&1 >/dev/null) || status=$?
[ "$status" = 2 ] || fail "README.md as a TGA gave status $status"
case "$message" in "orvalis-image: error: "*"does not cover"*) ;; *) fail "README.md said '$message'" ;; esac
[ ! -e "$work/readme.raw" ] || fail "README.md as a TGA wrote pixels"

# A picture its data cannot cover is refused from its header, before its pixels take memory:
# 28 bytes that declare 16384 x 4096. A run-length encoded TGA says that it is not read.
printf '\0\0\2\0\0\0\0\0\0\0\0\0\0\100\0\20\40\40\1\2\3\4\5\6\7\10\11\12' > "$work/huge.tga"
status=0
message=$("$tool" "$work/huge.tga" --kind tga 2>&1 >/dev/null) || status=$?
[ "$status" = 2 ] || fail "huge.tga gave status $status"
[ "$message" = "orvalis-image: error: $work/huge.tga: the data does not cover the declared size of 16384x4096" ] ||
  fail "huge.tga said '$message'"
printf '\0\0\12\0\0\0\0\0\0\0\0\0\1\0\1\0\30\40\200\1\2\3' > "$work/rle.tga"
status=0
message=$("$tool" "$work/rle.tga" --kind tga 2>&1 >/dev/null) || status=$?
[ "$status" = 2 ] || fail "rle.tga gave status $status"
[ "$message" = "orvalis-image: error: $work/rle.tga: run-length encoded TGA (image type 10) is not read" ] ||
  fail "rle.tga said '$message'"

# The output is replaced only when it is whole, keeping its mode: a write that fails
# (past a file size limit, like a full disk) leaves the old file and no temporary one.
printf 'old' > "$work/kept.raw"
chmod 640 "$work/kept.raw"
status=0
(trap '' XFSZ; ulimit -f 16; "$tool" "$source/resources/about.png" --kind png --out "$work/kept.raw") \
  >/dev/null 2>&1 || status=$?
[ "$status" = 1 ] || fail "a write past the size limit gave status $status"
[ "$(cat "$work/kept.raw")" = old ] || fail "a failed write changed the old file"
"$tool" "$source/resources/about.png" --kind png --out "$work/kept.raw" >/dev/null
[ "$(stat -c %s:%a "$work/kept.raw")" = 90000:640 ] || fail "replaced file: $(stat -c %s:%a "$work/kept.raw")"
ls "$work" | grep -q part && fail "a temporary file was left: $(ls "$work")"
mkdir -p "$work/folder.raw"
status=0
"$tool" "$work/tiny.tga" --kind tga --out "$work/folder.raw" >/dev/null 2>&1 || status=$?
[ "$status" = 2 ] || fail "a folder as output gave status $status"

"$tool" --help | grep -q -- '--layout' || fail "--help"
"$tool" --version | grep -q '^orvalis-image ' || fail "--version"
echo "orvalis-image checks passed"
