#!/bin/sh
# Gives the Wine prefix of the Windows tests three drives, each holding the game's data
# folder: K: a fixed disk, M: and N: CD-ROM drives, through dosdevices links and the
# drive types of HKLM\Software\Wine\Drives. Wine reads the drive types when it starts:
# the script waits for its server to end (the test runs alone), which also saves the
# registry, so the next program starts a new one that sees the drives.
#   FakeDiscs.sh WINE_RUN WINE_FOLDER DISC_FOLDER
set -eu
run=$1
wine=$2
discs=$3
"$run" "$wine" # makes the prefix when missing
for letter in k m n; do
  mkdir -p "$discs/$letter/M3Data/COMM"
  : >"$discs/$letter/M3Data/COMM/COMM_SqueeChirp.wav"
  ln -sfn "$discs/$letter" "$wine/prefix/dosdevices/$letter:"
done
for letter in m n; do
  "$run" "$wine" reg add 'HKLM\Software\Wine\Drives' /v "$letter:" /d cdrom /f >/dev/null
done
WINEPREFIX="$wine/prefix" wineserver -w
