#!/usr/bin/env bash
# Measures the program under Xvfb: start-up time to the window shown (10 starts), and the
# resident memory and CPU use after 60 s of MA_M2 playing on the SDL dummy driver.
# Usage: bench/window/run.sh DATA_FOLDER   (for instance demo data from orvalis-demo-data)
set -euo pipefail
cd "$(dirname "$0")/../.."
data=${1:?give a data folder}
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || apt-get install -y -qq xvfb xdotool >/dev/null
done
bin=build/release/app/orvalis
display=:91
Xvfb "$display" -screen 0 1024x768x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null' EXIT
sleep 1
export DISPLAY=$display SDL_AUDIODRIVER=dummy
home=$(mktemp -d)
export HOME=$home XDG_RUNTIME_DIR=$home

echo "start-up to window shown (ms):"
for i in $(seq 10); do
  start=$(date +%s%N)
  "$bin" --data-folder "$data" >/dev/null 2>&1 &
  pid=$!
  until xdotool search --onlyvisible --pid "$pid" --name '^Orvalis$' >/dev/null 2>&1; do
    sleep 0.005
  done
  echo "  $(( ($(date +%s%N) - start) / 1000000 ))"
  kill "$pid"; wait "$pid" 2>/dev/null || true
done

echo "idle for 20 s, then MA_M2 for 60 s:"
"$bin" --data-folder "$data" >/dev/null 2>&1 &
pid=$!
until window=$(xdotool search --onlyvisible --pid "$pid" --name '^Orvalis$' 2>/dev/null | head -1) &&
  [ -n "$window" ]; do
  sleep 0.05
done
sleep 20
echo "  idle CPU: $(ps -o %cpu= -p "$pid")% (average since start)"
# M selects MENU, MA_THEME_Full, MA_THEME, MA_M1, MA_M2 in turn; Return plays it.
for key in M M M M M Return; do xdotool key --window "$window" "$key"; done
ticks0=$(awk '{print $14 + $15}' "/proc/$pid/stat")
sleep 60
ticks1=$(awk '{print $14 + $15}' "/proc/$pid/stat")
hz=$(getconf CLK_TCK)
echo "  VmRSS: $(grep VmRSS "/proc/$pid/status" | awk '{print $2, $3}')"
echo "  CPU: $(awk -v t=$((ticks1 - ticks0)) -v hz="$hz" 'BEGIN { printf "%.2f%% of a core", 100 * t / hz / 60 }')"
kill "$pid"; wait "$pid" 2>/dev/null || true
rm -rf "$home"
