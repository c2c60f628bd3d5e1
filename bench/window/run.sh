#!/usr/bin/env bash
# Measures the program under Xvfb on SDL's dummy audio driver: start-up time to the window
# shown (10 starts), then, stopped for 60 s and playing MA_M2 for 60 s: CPU, wake-ups per
# second of every thread (voluntary and forced context switches), and VmRSS; once with the
# stems view closed and once open. The yardsticks, 60 s each: a bare Qt window asleep (no
# timer) and one with the player's frame timer at 60 Hz (orvalis-bare-window). With PULSE=1
# the sound goes to a PulseAudio server of its own (user mode, a null sink, installed when
# missing), whose CPU and wake-ups are reported too, and mpv playing one MA_M2 stem in a loop
# through the same server is measured as the yardstick; with RECORD=SECONDS as well, the
# server's output is recorded while MA_M2 plays on a busy machine and searched for silent
# gaps. With WINE=1 the Windows build (WINDOWS_BUILD, default build/windows) is measured too,
# under Wine in a prefix of its own: Orvalis.exe stopped and playing MA_M2, and a bare Win32
# window with the same frame timer at 60 Hz and without it, each with the CPU and wake-ups of
# that prefix's Wine server.
# Usage: [PULSE=1 [RECORD=SECONDS]] [WINE=1] bench/window/run.sh DATA_FOLDER [PROGRAM]   (demo
# data from orvalis-demo-data will do; PROGRAM defaults to build/release/app/orvalis, so an
# older build can be measured too)
set -euo pipefail
cd "$(dirname "$0")/../.."
data=${1:?give a data folder}
bin=${2:-build/release/app/orvalis}
bare=build/release/bench/window/orvalis-bare-window
[ -x "$bare" ] || cmake --build --preset release --target orvalis-bare-window >/dev/null
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || apt-get install -y -qq xvfb xdotool >/dev/null
done
work=$(mktemp -d)
# start_xvfb, as the tests start their display.
source tests/support/shell.sh
start_xvfb 1024x768x24 "$work" || { echo "Xvfb gave no display" >&2; exit 1; }
server=""
wineserver=""
load=()
trap 'kill $xvfb $server "${load[@]}" 2>/dev/null; rm -rf "$work"' EXIT
export SDL_AUDIODRIVER=dummy
export HOME=$work XDG_RUNTIME_DIR=$work XDG_DATA_HOME=$work/.local/share
if [ "${PULSE:-0}" = 1 ]; then
  command -v pulseaudio >/dev/null || apt-get install -y -qq pulseaudio >/dev/null
  pulseaudio --daemonize=no --exit-idle-time=-1 -n --load="module-null-sink sink_name=null" \
    --load=module-native-protocol-unix --load=module-always-sink >/dev/null 2>&1 &
  server=$!
  until [ -S "$work/pulse/native" ]; do sleep 0.05; done
  export SDL_AUDIODRIVER=pulseaudio
fi

echo "start-up to window shown (ms):"
for i in $(seq 10); do
  start=$(date +%s%N)
  "$bin" --data-folder "$data" >/dev/null 2>&1 &
  pid=$!
  until xdotool search --onlyvisible --pid "$pid" --name '^Orvalis$' >/dev/null 2>&1; do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.005
  done
  if kill -0 "$pid" 2>/dev/null; then
    echo "  $(( ($(date +%s%N) - start) / 1000000 ))"
  else
    echo "  (the program ended before its window showed)"
  fi
  kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null || true
done

# Per thread: "tid name switches", switches being voluntary + forced context switches.
switches() {
  for task in /proc/"$1"/task/*; do
    echo "${task##*/} $(tr ' ' _ <"$task/comm") $(awk '/ctxt_switches/ { s += $2 } END { print s }' "$task/status")"
  done
}
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
# Measures the running program for $2 seconds and prints its figures under the label $1;
# the sound server's ($server) and the Wine server's ($wineserver) as well, when they run.
measure() {
  local label=$1 seconds=$2
  switches "$pid" >"$work/before"
  local t0 t1 s0=0 s1=0 w0=0 w1=0
  [ -z "$server" ] || { s0=$(cpu_ticks "$server"); switches "$server" >"$work/server-before"; }
  [ -z "$wineserver" ] || { w0=$(cpu_ticks "$wineserver"); switches "$wineserver" >"$work/wine-before"; }
  t0=$(cpu_ticks "$pid")
  sleep "$seconds"
  t1=$(cpu_ticks "$pid")
  [ -z "$server" ] || { s1=$(cpu_ticks "$server"); switches "$server" >"$work/server-after"; }
  [ -z "$wineserver" ] || { w1=$(cpu_ticks "$wineserver"); switches "$wineserver" >"$work/wine-after"; }
  switches "$pid" >"$work/after"
  echo "$label for $seconds s:"
  if [ -n "$server" ]; then
    join "$work/server-before" "$work/server-after" |
      awk -v t=$((s1 - s0)) -v hz="$(getconf CLK_TCK)" -v s="$seconds" '
        { total += ($5 - $3) / s }
        END { printf "  sound server: %.2f%% of a core, %.1f wake-ups/s\n", 100 * t / hz / s, total }'
  fi
  if [ -n "$wineserver" ]; then
    join "$work/wine-before" "$work/wine-after" |
      awk -v t=$((w1 - w0)) -v hz="$(getconf CLK_TCK)" -v s="$seconds" '
        { total += ($5 - $3) / s }
        END { printf "  Wine server: %.2f%% of a core, %.1f wake-ups/s\n", 100 * t / hz / s, total }'
  fi
  awk -v t=$((t1 - t0)) -v hz="$(getconf CLK_TCK)" -v s="$seconds" \
    'BEGIN { printf "  CPU: %.2f%% of a core\n", 100 * t / hz / s }'
  echo "  VmRSS: $(awk '/VmRSS/ { print $2, $3 }' "/proc/$pid/status")"
  join "$work/before" "$work/after" | awk -v s="$seconds" '
    { rate = ($5 - $3) / s; total += rate; if (rate >= 0.05) printf "    %-16s %8.1f /s\n", $2, rate }
    END { printf "  wake-ups: %.1f /s in all\n", total }'
}

# Starts the program and waits for its window ($pid, $window).
start() {
  "$bin" --data-folder "$data" >/dev/null 2>&1 &
  pid=$!
  until window=$(xdotool search --onlyvisible --pid "$pid" --name '^Orvalis$' 2>/dev/null | head -1) &&
    [ -n "$window" ]; do
    sleep 0.05
  done
}

# Row 10 is MA_M2 of rows 0..26: Down to the last row whatever is selected (with nothing
# selected, Up does nothing), sixteen rows up, and play; waits for its first stem to open.
play_ma_m2() {
  for i in $(seq 40); do xdotool key --window "$window" Down; done
  for i in $(seq 16); do xdotool key --window "$window" Up; done
  xdotool key --window "$window" Return
  for i in $(seq 50); do
    ls -l "/proc/$pid/fd" 2>/dev/null | grep -q '/MA_M2_' && break
    sleep 0.1
  done
  if ! ls -l "/proc/$pid/fd" 2>/dev/null | grep -q '/MA_M2_'; then
    echo "error: MA_M2 does not play (no MA_M2 stem is open)" >&2
    exit 1
  fi
}

# One session: start, 60 s stopped, then MA_M2 for 60 s; the stems view as the settings
# file says ($1 names it).
session() {
  start
  sleep 2
  measure "stopped, stems view $1" 60
  play_ma_m2
  measure "playing MA_M2, stems view $1" 60
  kill "$pid"; wait "$pid" 2>/dev/null || true
}
session closed
mkdir -p "$work/.local/share/Thandry/Orvalis"
printf '[Stems view]\nShown=1\n' >"$work/.local/share/Thandry/Orvalis/config.ini"
session open

# The yardsticks: what a Qt window costs asleep, and with a frame timer at 60 Hz.
for frames in "" --frames; do
  label="asleep"
  [ -z "$frames" ] || label="with the frame timer at 60 Hz"
  "$bare" $frames >/dev/null 2>&1 &
  pid=$!
  until xdotool search --onlyvisible --pid "$pid" --name '^Bare window$' >/dev/null 2>&1; do
    sleep 0.05
  done
  sleep 2
  measure "yardstick: a bare Qt window $label" 60
  kill "$pid"; wait "$pid" 2>/dev/null || true
done

if [ -n "$server" ]; then
  command -v mpv >/dev/null || apt-get install -y -qq mpv >/dev/null
  stem=$(find "$data" -type f -name 'MA_M2_pad*' | sort | head -1)
  mpv --no-config --no-video --no-terminal --ao=pulse --loop-file=inf "$stem" &
  pid=$!
  sleep 2
  measure "yardstick: mpv playing ${stem##*/} in a loop" 60
  kill "$pid"; wait "$pid" 2>/dev/null || true
fi

# With RECORD=SECONDS: what the null sink plays is recorded while MA_M2 plays and every core
# is kept busy by a loop of the same priority, and the recording is searched for the silent
# gaps that a late buffer leaves.
if [ -n "$server" ] && [ -n "${RECORD:-}" ]; then
  cmake --build --preset release --target orvalis_audio_bench >/dev/null
  start
  play_ma_m2
  sleep 2
  for i in $(seq "$(nproc)"); do
    (while :; do :; done) &
    load+=($!)
  done
  timeout "$RECORD" parec -d null.monitor --file-format=wav "$work/recording.wav" || true
  kill "${load[@]}"
  kill "$pid"; wait "$pid" 2>/dev/null || true
  echo "recording of $RECORD s while every core is busy:"
  build/release/bench/audio/orvalis_audio_bench gaps "$work/recording.wav" | sed 's/^/  /'
fi

# With WINE=1: the Windows build under Wine, in a prefix of its own, so that its Wine server
# is measured alone; the same SDL dummy driver plays.
if [ "${WINE:-0}" = 1 ]; then
  wbuild=$(cd "${WINDOWS_BUILD:-build/windows}" && pwd)
  exe=$wbuild/app/Orvalis.exe
  wbare=$wbuild/bench/window/orvalis-bare-window.exe
  export WINEPREFIX=$work/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
  wineboot -i >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f >/dev/null 2>&1
  wineserver -w
  # The Windows process and this prefix's Wine server, found by the prefix they run in.
  in_prefix() { # in_prefix PATTERN: the first process matching PATTERN in this prefix
    local p
    for p in $(pgrep -f "$1"); do
      tr '\0' '\n' 2>/dev/null <"/proc/$p/environ" | grep -qx "WINEPREFIX=$WINEPREFIX" &&
        { echo "$p"; return; }
    done
  }
  # A start that loses its connection to Wine's server ends at once; it is tried again.
  wine_start() { # wine_start EXE TITLE [ARGS...]: starts it and waits for its window ($pid)
    local program=$1 title=$2
    shift 2
    wine "$program" "$@" >/dev/null 2>&1 &
    started=$!
    until window=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -1) &&
      [ -n "$window" ]; do
      if ! kill -0 "$started" 2>/dev/null; then
        wine "$program" "$@" >/dev/null 2>&1 &
        started=$!
      fi
      sleep 0.1
    done
    pid=$(in_prefix "${program##*/}")
    wineserver=$(in_prefix wineserver)
  }
  wine_end() {
    wineserver -k || true
    wineserver -w || true
    wait "$started" 2>/dev/null || true
    wineserver=""
  }
  wine_start "$exe" Orvalis --data-folder "$(winepath -w "$data")"
  sleep 2
  measure "Orvalis.exe under Wine, stopped" 60
  xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
  for i in $(seq 40); do xdotool key Down; done
  for i in $(seq 16); do xdotool key Up; done
  xdotool key Return
  sleep 3
  measure "Orvalis.exe under Wine, playing MA_M2" 60
  wine_end
  for frames in "" --no-frames; do
    label="with the frame timer at 60 Hz"
    [ -z "$frames" ] || label="without a timer"
    wine_start "$wbare" "Bare window" $frames
    sleep 2
    measure "yardstick: a bare Win32 window under Wine, $label" 60
    wine_end
  done
fi
