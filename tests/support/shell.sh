# What the shell scripts of the tests share; sourced, not run.

# eventually COMMAND...: runs the command until it succeeds, looking again every tenth of a
# second, as long as any machine could need (the tests' one patience, 120 s, as in
# Patience.h); status 1 when it never did.
eventually() {
  local end=$((SECONDS + 120))
  until "$@"; do
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep 0.1
  done
}

# start_xvfb SCREEN FOLDER: an Xvfb display of its own, SCREEN (as 1024x768x24) large, on a
# display number it picks itself and writes to FOLDER/display; its log is FOLDER/xvfb.log.
# Sets xvfb to its process id and exports DISPLAY once the display is up; status 1, and the
# server ended, when it never comes.
start_xvfb() {
  local folder=$2
  rm -f "$folder/display"
  Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp 3>"$folder/display" >"$folder/xvfb.log" 2>&1 &
  xvfb=$!
  if ! eventually test -s "$folder/display"; then
    kill "$xvfb" 2>/dev/null
    return 1
  fi
  export DISPLAY=":$(cat "$folder/display")"
}
