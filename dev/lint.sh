#!/usr/bin/env bash
# Runs clang-tidy with the repository's .clang-tidy over every C++ source of the project, one
# file per job, and fails on any finding. Usage: dev/lint.sh [jobs, default nproc]
#
# The Release configuration lists the sources; its Qt code needs the generated ui_ headers, so
# their step is built first. The fuzz targets only exist in the clang `fuzz` configuration,
# which is configured (not built) for their compile commands. Generated files under build/
# are neither checked nor reported on.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=${1:-$(nproc)}

cmake --preset release >/dev/null
cmake --build --preset release --target orvalis_ui_autogen >/dev/null
databases=(build/release)
if command -v clang++ >/dev/null; then
  cmake --preset fuzz >/dev/null
  databases+=(build/fuzz)
fi

# One "database file" line per source: the fuzz configuration only for the fuzz targets.
sources() {
  for db in "${databases[@]}"; do
    local dirs='src|app|tools|tests|bench'
    [ "$db" = build/fuzz ] && dirs='fuzz'
    python3 - "$root" "$db" "$dirs" <<'EOF'
import json, re, sys
root, db, dirs = sys.argv[1:]
wanted = re.compile('^' + re.escape(root) + '/(' + dirs + ')/')
for entry in json.load(open(f'{root}/{db}/compile_commands.json')):
    if wanted.match(entry['file']):
        print(db, entry['file'])
EOF
  done
}

header_filter="^$root/(src|app|tools|tests|bench|fuzz)/"
# Each job prints its file's findings in one piece, and only when there are any.
sources | sort -u | xargs -P "$jobs" -L 1 sh -c '
  out=$(clang-tidy --quiet -p "$1" --header-filter="$0" "$2" 2>&1) && exit 0
  printf "%s\n" "$out" | grep -v "warnings generated\.$"
  exit 1' "$header_filter" || { echo "clang-tidy: findings above"; exit 1; }
echo "clang-tidy: clean"
