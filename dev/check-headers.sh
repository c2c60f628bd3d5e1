#!/usr/bin/env bash
# Checks that every header compiles on its own: a unity build compiles several sources as
# one, so a header that misses an include may still build because a source before it in its
# batch included what it needs. Each header of src, app, tools, tests, bench and fuzz is
# compiled alone (syntax only, one translation unit per header) with the flags of its
# folder's target from the tree's compile commands, without the precompiled header. Headers
# of a folder the tree does not compile (the other system's) are left to that tree.
# Usage: dev/check-headers.sh BUILD_TREE (a configured and built tree, e.g. build/release;
# built, for the Qt targets' generated headers)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
tree=$1
jobs=${CHECK_HEADERS_JOBS:-3}

python3 - "$root" "$tree" <<'PY' >"$tree/check-headers.commands"
import json, os, re, shlex, sys
root, tree = sys.argv[1:]
build = os.path.realpath(os.path.join(root, tree))
# The folder of the sources an entry compiles: the source's own, or that of a unity batch.
def folder(entry):
    path = entry['file']
    if path.startswith(build + '/'):
        path = path[len(build) + 1:].split('/CMakeFiles/')[0]
        return path
    return os.path.relpath(os.path.dirname(path), root)
flags = {}
for entry in json.load(open(os.path.join(build, 'compile_commands.json'))):
    words = shlex.split(entry['command'])
    kept, skip = [], 0
    for i, word in enumerate(words):
        if skip:
            skip -= 1
            continue
        if word in ('-o', '-c', '-MF', '-MT'):
            skip = 1
            continue
        if word == '-include' and words[i + 1].endswith(('cmake_pch.hxx', 'cmake_pch.hxx.cxx')):
            skip = 1
            continue
        if word in ('-MD', '-Winvalid-pch') or word.startswith('-Xclang'):
            continue
        kept.append(word)
    flags.setdefault(folder(entry), (entry['directory'], kept))
for top in ('src', 'app', 'tools', 'tests', 'bench', 'fuzz'):
    for dirpath, _, files in sorted(os.walk(os.path.join(root, top))):
        rel = os.path.relpath(dirpath, root)
        if rel not in flags:
            continue
        directory, words = flags[rel]
        for name in sorted(files):
            if name.endswith('.h'):
                header = os.path.join(dirpath, name)
                command = words + ['-fsyntax-only', '-include', header, '-x', 'c++', '/dev/null']
                print('cd ' + shlex.quote(directory) + ' && ' + shlex.join(command))
PY
count=$(wc -l <"$tree/check-headers.commands")
# Each job prints its compiler's messages only when the compile fails.
if ! xargs -P "$jobs" -d '\n' -I{} sh -c 'out=$({} 2>&1) || { printf "%s\n" "$out"; exit 1; }' \
  <"$tree/check-headers.commands"; then
  echo "headers: $tree: a header above does not compile on its own (add what it uses)"
  exit 1
fi
echo "headers: $tree: each of $count headers compiles on its own"
