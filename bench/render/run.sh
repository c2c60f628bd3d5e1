#!/usr/bin/env bash
# Measures orvalis-render and orvalis-demo-data: the time and size of the full demo data on
# two cores, the speed of 12 simulated minutes of MA_M2 written to a WAV file on one core
# (CPU time of the whole process against 720 s; the goal is 300 times real time or more),
# that render's CPU time against the decode-and-resample limit of its voices (each started
# voice decoded alone for as long as it sounded; goal 1.2 times or less), the same to FLAC
# on two cores (wall time: the encoder runs beside the mix; goal 600 times),
# the event log alone for two simulated hours, a simulated day with and without the
# timeline, 60 s of MA_M2 with its pad replaced by one looped stem of many lengths and rates
# (the goal is under 0.2 s CPU each), and, where perf is installed, where the time of a
# 3-minute render goes, by library; and an hour of MA_M2 with a 10 s fade in each format
# from the tool and as the windows export it, against flac, lame and opusenc alone encoding
# the same WAV (goals: the window within 1.1 times the tool; MP3 and Opus no slower than
# the encoder alone plus the WAV render).
# Usage: bench/render/run.sh [DIR]   (DIR keeps the demo data and outputs; build/bench-render)
set -euo pipefail
cd "$(dirname "$0")/../.."
work=${1:-build/bench-render}
# The yardsticks of the encoders: Debian's own command-line encoders.
if ! command -v flac >/dev/null || ! command -v lame >/dev/null || ! command -v opusenc >/dev/null; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq flac lame opus-tools
fi
cmake --preset release >/dev/null
cmake --build --preset release -j4 --target orvalis-render orvalis-demo-data \
  orvalis_voice_limit orvalis_audio_bench orvalis_export_bench >/dev/null
render=build/release/tools/render/orvalis-render
demo=build/release/tools/demo-data/orvalis-demo-data
limit=build/release/bench/render/orvalis_voice_limit
export_bench=build/release/bench/render/orvalis_export_bench
mkdir -p "$work"

# Runs a command and prints "label: user U s, system S s, wall W s[, X times real time]";
# keeps its CPU seconds in last_cpu.
timed() {
  local label=$1 simulated=$2
  shift 2
  local times
  times=$( { TIMEFORMAT='%U %S %R'; time "$@" >/dev/null 2>&1; } 2>&1 )
  read -r user sys wall <<<"$times"
  last_wall=$wall
  last_cpu=$(awk -v u="$user" -v s="$sys" 'BEGIN { print u + s }')
  awk -v l="$label" -v u="$user" -v s="$sys" -v w="$wall" -v sim="$simulated" 'BEGIN {
    printf "%s: user %.2f s, system %.2f s, wall %.2f s", l, u, s, w
    if (sim > 0) printf ", %.0f times real time (CPU), %.0f (wall)", sim / (u + s), sim / w
    printf "\n" }'
}

rm -rf "$work/full"
timed "demo data, full set, 2 cores" 0 taskset -c 0,1 "$demo" "$work/full"
echo "demo data size: $(du -sb "$work/full" | cut -f1) bytes in $(find "$work/full" -type f | wc -l) files"

timed "MA_M2 12m to WAV, 1 core" 720 taskset -c 0 "$render" --track MA_M2 --data-folder "$work/full" \
  --duration 12m --out "$work/MA_M2-12m.wav" --events "$work/MA_M2-12m.log"
wav_cpu=$last_cpu
limit_line=$(taskset -c 0 "$limit" "$work/full/M3DATA" "$work/MA_M2-12m.log" 43200)
echo "$limit_line"
awk -v w="$wav_cpu" -v l="$(awk '{ print $3 }' <<<"$limit_line")" \
  'BEGIN { printf "MA_M2 12m to WAV against that limit: %.2f times\n", w / l }'
timed "MA_M2 12m to FLAC, 2 cores (encoded beside the mix: read the wall figure)" 720 \
  taskset -c 0,1 "$render" --track MA_M2 --data-folder "$work/full" --duration 12m \
  --out "$work/MA_M2-12m.flac"
timed "MA_M2 2h, event log alone, 1 core" 7200 taskset -c 0 "$render" --track MA_M2 \
  --data-folder "$work/full" --duration 2h --events "$work/MA_M2-2h.log"
# The timeline's cost is the difference of these two (goal: under a tenth of the first).
timed "MA_M2 24h, event log alone, 1 core" 86400 taskset -c 0 "$render" --track MA_M2 \
  --data-folder "$work/full" --duration 24h --events "$work/MA_M2-24h.log"
timed "MA_M2 24h, event log and timeline, 1 core" 86400 taskset -c 0 "$render" --track MA_M2 \
  --data-folder "$work/full" --duration 24h --events "$work/MA_M2-24h.log" \
  --timeline "$work/MA_M2-24h.svg"

echo "== MA_M2 60 s to WAV, 1 core, its pad replaced by a looped stem of RATE Hz and LENGTH s"
stems=$work/stems
for stem in "8000 0.000125" "48000 0.00002" "8000 0.0125" "8000 1" "8000 2.1" "22050 2.1" \
  "48000 2.1" "44100 2.1" "48000 20" "8000 20"; do
  read -r rate length <<<"$stem"
  rm -rf "$stems"
  cp -rs "$(realpath "$work/full")" "$stems"
  pad=$(find "$stems/M3DATA/MA_M" -name 'MA_M2_pad*')
  rm "$pad"
  build/release/bench/audio/orvalis_audio_bench tone "$pad" "$length" "$rate"
  timed "  $rate Hz, $length s" 0 taskset -c 0 "$render" --track MA_M2 --data-folder "$stems" \
    --duration 60s --out "$work/stem.wav"
done

echo "== an hour of MA_M2 with a 10 s fade, 2 cores (wall time: the encoder runs beside the mix)"
declare -A tool_wall
for format in wav flac mp3 opus; do
  timed "  orvalis-render to $format" 3600 taskset -c 0,1 "$render" --track MA_M2 \
    --data-folder "$work/full" --duration 1h --fade-out 10s --out "$work/MA_M2-1h.$format"
  tool_wall[$format]=$last_wall
  window=$(taskset -c 0,1 "$export_bench" "$work/full" "$work/MA_M2-1h-export.$format" 3600)
  awk -v f="$format" -v w="$window" -v t="$last_wall" 'BEGIN {
    printf "  exported as the window does, to %s: wall %.2f s, %.0f times real time, %.2f times the tool\n",
      f, w, 3600 / w, w / t }'
done
wav=$work/MA_M2-1h.wav
timed "  flac -1 alone on that WAV" 3600 taskset -c 0,1 flac -1 -f -s -o "$work/enc.flac" "$wav"
timed "  lame -V 1.8 alone" 3600 taskset -c 0,1 lame --quiet -V 1.8 "$wav" "$work/enc.mp3"
lame_wall=$last_wall
timed "  opusenc at 160 kbit/s alone" 3600 taskset -c 0,1 opusenc --quiet --bitrate 160 \
  "$wav" "$work/enc.opus"
opus_wall=$last_wall
awk -v w="${tool_wall[wav]}" -v l="$lame_wall" -v o="$opus_wall" -v m="${tool_wall[mp3]}" \
  -v p="${tool_wall[opus]}" 'BEGIN {
    printf "  MP3: %.2f s against WAV render + lame %.2f s; Opus: %.2f s against WAV render + opusenc %.2f s\n",
      m, w + l, p, w + o }'

if command -v perf >/dev/null; then
  echo "== where the time of MA_M2 3m to WAV goes (share of samples by library)"
  perf record -q -o "$work/perf.data" taskset -c 0 "$render" --track MA_M2 \
    --data-folder "$work/full" --duration 3m --out "$work/MA_M2-3m.wav" >/dev/null 2>&1
  perf report -i "$work/perf.data" --no-children --sort dso -g none 2>/dev/null |
    grep -v '^#' | grep '%' | head -8
fi
