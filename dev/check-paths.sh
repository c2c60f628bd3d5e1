#!/usr/bin/env bash
# Checks that every conversion between a UTF-8 string and a path goes through platform/Files
# (PathFromUtf8, Utf8FromPath), the one place that converts the same way on both systems. A
# narrow path conversion is right on Linux and wrong on Windows, where the narrow side is the
# ANSI code page. Two checks, over the program's sources (src, app, tools):
#   - no path is read back with .string() or .generic_string();
#   - no path is made from a narrow string: each source of the given configured build trees
#     is compiled again (syntax only) with dev/no-narrow-paths.h, which makes that an error.
# Usage: dev/check-paths.sh BUILD_TREE... (trees configured with compile commands, e.g.
# build/release and build/windows)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=${CHECK_PATHS_JOBS:-3}
status=0

if grep -rnE '(\.|->)(generic_)?string\(\)' src app tools --include='*.cpp' --include='*.h' |
  grep -vE '^src/platform/Files[A-Za-z]*\.cpp:'; then
  echo "paths: read a path back with Utf8FromPath, not .string()"
  status=1
fi

for tree in "$@"; do
  python3 - "$root" "$tree" <<'PY' >"$tree/check-paths.commands"
import json, re, shlex, sys
root, tree = sys.argv[1:]
ours = re.compile('^' + re.escape(root) + '/(build/[^/]+/)?(src|app|tools)/')
for entry in json.load(open(f'{root}/{tree}/compile_commands.json')):
    if not ours.match(entry['file']) or '_autogen/' in entry['file']:
        continue
    words = shlex.split(entry['command'])
    if '-o' in words:
        at = words.index('-o')
        del words[at:at + 2]
    words[1:1] = ['-fsyntax-only', '-include', f'{root}/dev/no-narrow-paths.h']
    print('cd ' + shlex.quote(entry['directory']) + ' && ' + shlex.join(words))
PY
  # Each job prints its compiler's messages only when the compile fails.
  if ! xargs -P "$jobs" -d '\n' -I{} sh -c 'out=$({} 2>&1) || { printf "%s\n" "$out"; exit 1; }' \
    <"$tree/check-paths.commands"; then
    echo "paths: $tree: a path is made from a narrow string above (use PathFromUtf8)"
    status=1
  fi
done

[ "$status" -eq 0 ] && echo "paths: every path conversion goes through platform/Files"
exit "$status"
