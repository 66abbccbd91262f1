#!/usr/bin/env bash
# Runs a command on an X screen of its own: a private Xvfb whose display
# number the server itself picks and tells (-displayfd). Any number of these
# may start at once, on one machine; xvfb-run -a can give two the same number.
# Usage: with-x-screen.sh [Xvfb option...] -- command [argument...]
set -euo pipefail

server_options=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
  server_options+=("$1")
  shift
done
if [ $# -lt 2 ]; then
  echo "usage: with-x-screen.sh [Xvfb option...] -- command [argument...]" >&2
  exit 2
fi
shift

work=$(mktemp -d "${TMPDIR:-/tmp}/x-screen-XXXXXX")
server=
finish() {
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap finish EXIT
trap 'exit 130' INT TERM

# Only clients given the cookie may connect, as with xvfb-run. The server
# takes every cookie of its file whatever display it is written for; clients
# look theirs up by display number, known once the server has told it.
cookie=$(mcookie)
: >"$work/server-auth"
xauth -q -f "$work/server-auth" add :0 . "$cookie"
mkfifo "$work/display"
Xvfb -displayfd 3 -nolisten tcp -auth "$work/server-auth" "${server_options[@]}" \
  3>"$work/display" 2>"$work/server.log" &
server=$!
number=
if ! read -r -t 60 number <"$work/display" || [ -z "$number" ]; then
  echo "with-x-screen: the X server did not start:" >&2
  cat "$work/server.log" >&2
  exit 1
fi
export DISPLAY=":$number" XAUTHORITY="$work/auth"
: >"$XAUTHORITY"
xauth -q -f "$XAUTHORITY" add "$DISPLAY" . "$cookie"
"$@"
