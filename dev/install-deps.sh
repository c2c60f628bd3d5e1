#!/usr/bin/env bash
# Installs the packages of deps/debian-packages.txt (or of another list) that are not
# installed yet.
# Usage: dev/install-deps.sh [run|all] [LIST]: run installs the [run] section only
# (building and running the program), all (the default) every section.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
which=${1:-all}
list=${2:-$here/deps/debian-packages.txt}
case "$which" in
  run | all) ;;
  *) echo "usage: dev/install-deps.sh [run|all] [LIST]" >&2; exit 2 ;;
esac
mapfile -t wanted < <(awk -v which="$which" '
  /^[[:space:]]*(#|$)/ { next }
  /^\[.*\]$/ { section = $0; next }
  section == "[run]" || which == "all" { print $1 }' "$list")
missing=()
for pkg in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
# Another install may hold the package lock (two builds at once): wait for it.
lock=(-o DPkg::Lock::Timeout=900)
$sudo apt-get "${lock[@]}" update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get "${lock[@]}" install -y -qq "${missing[@]}"
