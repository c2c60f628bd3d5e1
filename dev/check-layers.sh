#!/usr/bin/env bash
# Checks that every include follows the layering of the code: each folder of src/ includes
# only the folders below it, the audio library sees only the engine's interface headers,
# and nothing below the views includes Qt. Prints each wrong include and fails on any.
set -euo pipefail
cd "$(dirname "$0")/.."

# folder | the project folders (or single headers) its sources may include besides its own
rules=(
  "platform|"
  "engine|platform"
  "scripts|engine platform"
  "player|scripts engine platform"
  "render|player scripts engine platform audio"
  "audio|engine/AudioLibrary.h engine/NoticeQueue.h"
  "detection|platform"
  "imaging|platform"
)
# Folders whose sources may include Qt (the window bench measures a bare Qt window).
qt_folders=(src/ui app tests/ui bench/window)

status=0
allowed() { # allowed INCLUDE OWN ALLOWED...
  local include=$1 own=$2
  shift 2
  [[ $include == "$own/"* ]] && return 0
  local entry
  for entry in "$@"; do
    [[ $include == "$entry" || $include == "$entry/"* ]] && return 0
  done
  return 1
}

for rule in "${rules[@]}"; do
  folder=${rule%%|*}
  read -r -a permitted <<<"${rule#*|}"
  [ -d "src/$folder" ] || continue
  while IFS=: read -r file line include; do
    include=${include#*\"}
    include=${include%\"*}
    # Headers of the same folder may be named without their folder.
    [[ $include == */* ]] || continue
    if ! allowed "$include" "$folder" "${permitted[@]}"; then
      echo "$file:$line: src/$folder may not include \"$include\""
      status=1
    fi
  done < <(grep -rnE '^\s*#\s*include\s*"' "src/$folder" || true)
done

while IFS=: read -r file line include; do
  qt_ok=no
  for folder in "${qt_folders[@]}"; do
    [[ $file == "$folder/"* ]] && qt_ok=yes
  done
  if [ "$qt_ok" = no ]; then
    echo "$file:$line: only the Qt view and app may include Qt:$include"
    status=1
  fi
done < <(grep -rnE '^\s*#\s*include\s*<Q[A-Za-z]*(/[A-Za-z]+)?>' src tools app tests bench fuzz || true)

[ "$status" -eq 0 ] && echo "layers: every include follows the layering"
exit "$status"
