# Sourced by the tests that drive a real window. start_virtual_display starts Xvfb on a display
# number it picks itself (so that two runs never share one) and waits until it answers: a program
# started before that ends at once. It sets DISPLAY, and xvfb to the server's process for the
# caller's trap.
start_virtual_display() {
  local number_file
  number_file=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$number_file" >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 300); do [[ -s "$number_file" ]] && break; sleep 0.1; done
  DISPLAY=:$(tr -dc 0-9 < "$number_file")
  rm -f "$number_file"
  [[ "$DISPLAY" != ":" ]] || { echo "FAIL: Xvfb did not start" >&2; exit 1; }
  export DISPLAY
  for _ in $(seq 300); do xdotool getdisplaygeometry >/dev/null 2>&1 && return 0; sleep 0.1; done
  echo "FAIL: Xvfb does not answer on $DISPLAY" >&2
  exit 1
}

file_is() {  # waits until the file holds these bytes
  for _ in $(seq 300); do
    [[ "$(cat "$1")" == "$2" ]] && return 0
    sleep 0.1
  done
  return 1
}
