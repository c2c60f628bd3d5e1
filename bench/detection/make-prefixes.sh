#!/usr/bin/env bash
# Writes a home folder with a Steam library of many Proton prefixes and no game: each
# prefix has a 64-bit Wine registry (system.reg) of about 3 MB, laid out as Wine writes
# one (keys in sorted order; classes, Microsoft, Wow6432Node and System keys), and the
# drive_c folders that the default install paths are probed in.
# Usage: bench/detection/make-prefixes.sh HOME_FOLDER [PREFIXES, default 150]
# bench/detection/run.sh makes one and times the program in it.
set -euo pipefail
home=${1:?give a folder for the home}
count=${2:-150}
steam=$home/.local/share/Steam
compat=$steam/steamapps/compatdata
mkdir -p "$compat" "$home/.steam"
ln -sfn "$steam" "$home/.steam/steam"

registry=$(mktemp)
trap 'rm -f "$registry"' EXIT
awk 'BEGIN {
  print "WINE REGISTRY Version 2"
  print ";; All keys relative to \\\\Machine"
  print ""
  print "#arch=win64"
  print ""
  # A key as Wine writes it: its name, a time stamp, then its values.
  for (i = 0; i < 3000; i++) classes("Software\\\\Classes", i)
  for (i = 0; i < 1500; i++) {
    key("Software\\\\Microsoft\\\\Component" sprintf("%05d", i))
    printf "\"Name\"=\"Microsoft component number %d\"\n\"Version\"=dword:%08x\n\n", i, i
  }
  key("Software\\\\Microsoft\\\\Windows\\\\CurrentVersion")
  print "\"CommonFilesDir\"=\"C:\\\\Program Files\\\\Common Files\""
  print "\"ProgramFilesDir\"=\"C:\\\\Program Files\""
  print ""
  key("Software\\\\Wine\\\\Drivers")
  print ""
  for (i = 0; i < 2600; i++) classes("Software\\\\Wow6432Node\\\\Classes", i)
  key("Software\\\\Wow6432Node\\\\Microsoft\\\\Windows\\\\CurrentVersion")
  print "\"ProgramFilesDir\"=\"C:\\\\Program Files (x86)\""
  print ""
  for (i = 0; i < 2500; i++) {
    key("System\\\\CurrentControlSet\\\\Services\\\\Service" sprintf("%05d", i))
    printf "\"DisplayName\"=\"Service %d\"\n\"ImagePath\"=str(2):\"C:\\\\windows\\\\system32\\\\svc%d.exe\"\n\"Start\"=dword:00000003\n\n", i, i
  }
}
function key(name) {
  printf "[%s] 1700000000\n#time=1da0b0c0d0e0f00\n", name
}
function classes(base, i,   guid) {
  guid = sprintf("{%08X-1234-5678-9ABC-%012X}", i * 7919, i)
  key(base "\\\\CLSID\\\\" guid)
  printf "@=\"Some COM class number %d\"\n\"AppID\"=\"%s\"\n\n", i, guid
  key(base "\\\\CLSID\\\\" guid "\\\\InprocServer32")
  printf "@=\"C:\\\\windows\\\\system32\\\\component%d.dll\"\n\"ThreadingModel\"=\"Both\"\n\n", i
}' > "$registry"

for i in $(seq "$count"); do
  pfx=$compat/$((1000000 + i * 10))/pfx
  mkdir -p "$pfx/drive_c/windows" "$pfx/drive_c/Program Files" "$pfx/drive_c/Program Files (x86)" \
    "$pfx/dosdevices"
  ln -sfn ../drive_c "$pfx/dosdevices/c:"
  cp "$registry" "$pfx/system.reg"
done
echo "$count prefixes of $(stat -c %s "$registry") bytes each below $compat"
