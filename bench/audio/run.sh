#!/usr/bin/env bash
# Measures the audio library: offline mixing cost against decoding alone and against ffmpeg,
# real-time playback cost and memory on the silent output, and underruns on SDL's dummy
# device. Installs its yardsticks (ffmpeg, lame) itself. Usage: bench/audio/run.sh [minutes]
# where minutes is the length of the device run (10 by default).
set -euo pipefail
cd "$(dirname "$0")/../.."
minutes=${1:-10}
if ! command -v ffmpeg >/dev/null || ! command -v lame >/dev/null; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq ffmpeg lame
fi
cmake --preset release >/dev/null
cmake --build --preset release -j4 --target orvalis_audio_bench >/dev/null
bench=build/release/bench/audio/orvalis_audio_bench

data=build/bench-audio
mkdir -p "$data"
for i in $(seq 1 8); do
  [ -f "$data/w$i.wav" ] || "$bench" tone "$data/w$i.wav" 180
  [ -f "$data/m$i.mp3" ] || lame --quiet -b 192 "$data/w$i.wav" "$data/m$i.mp3"
done
for i in $(seq 1 3); do
  for j in $(seq 1 8); do
    ln -sf "w$j.wav" "$data/v$i$j.wav"
    ln -sf "m$j.mp3" "$data/v$i$j.mp3"
  done
done
files=("$data"/m?.mp3 "$data"/w?.wav)

echo "== offline, 16 streams of 180 s (8 MP3 at 192 kb/s, 8 WAV)"
"$bench" offline "${files[@]}"
inputs=()
for f in "${files[@]}"; do inputs+=(-i "$f"); done
TIMEFORMAT='ffmpeg amix: %U s user + %S s system CPU'
time ffmpeg -nostdin -loglevel error "${inputs[@]}" -filter_complex amix=inputs=16 -f null -

echo "== real time, silent output, 24 voices for 60 s"
"$bench" playback 60 "$data"/v*.wav
"$bench" playback 60 "$data"/v*.mp3

echo "== real time, SDL dummy device, 24 WAV voices for $minutes min"
SDL_AUDIODRIVER=dummy "$bench" device $((minutes * 60)) "$data"/v*.wav
