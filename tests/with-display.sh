#!/usr/bin/env bash
# Runs a command on its own X server and D-Bus session, with private data, runtime and temporary
# folders, so tests never touch the user's desktop, home or buses, and any number of runs at once
# never share a display: the X server takes the first free display number itself (-displayfd) and
# reports it once it accepts connections, so there is no window between choosing a number and using it.
#
# The server, the bus and the command end with this script even when it is killed (as ctest does to
# a test that runs out of time): each is started to be killed when the script ends.
set -euo pipefail

scratch=$(mktemp -d /tmp/purrkey-test.XXXXXX)
started=()
cleanup() {
  set +e
  for pid in "${started[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${started[@]}"; do wait "$pid" 2>/dev/null; done
  rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 143' TERM INT HUP

mkdir -m 0700 "$scratch/runtime"
mkdir -p "$scratch/data" "$scratch/home" "$scratch/tmp"

# Starts a server in the background, killed when this script ends, and waits for the line it writes
# to descriptor 3 once it is ready (its display number or bus address) into server_line.
start_server() {
  local name=$1 line
  shift
  mkfifo "$scratch/$name"
  setpriv --pdeathsig KILL -- "$@" 3>"$scratch/$name" 2>"$scratch/$name.log" &
  started+=($!)
  if ! read -r -t 60 line <"$scratch/$name" || [ -z "$line" ]; then
    echo "with-display.sh: the $name did not start:" >&2
    cat "$scratch/$name.log" >&2
    exit 1
  fi
  server_line=$line
}

# One cookie: the server takes every entry of its file, a client the entry of its display number.
export XAUTHORITY="$scratch/Xauthority"
cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
: >"$XAUTHORITY"
xauth -q -f "$XAUTHORITY" add :0 . "$cookie"
start_server "X server" Xvfb -displayfd 3 -auth "$XAUTHORITY" -nolisten tcp -noreset \
  -screen 0 1920x1080x24 +extension GLX +render
number=$server_line
xauth -q -f "$XAUTHORITY" add ":$number" . "$cookie"

export DISPLAY=":$number" XDG_RUNTIME_DIR="$scratch/runtime" XDG_DATA_HOME="$scratch/data" \
  HOME="$scratch/home" TMPDIR="$scratch/tmp"
# Window titles are Chinese: the tools that look for them by name need a UTF-8 locale, which a bare
# environment (C locale) does not give.
[ -n "${LC_ALL:-}${LC_CTYPE:-}${LANG:-}" ] || export LANG=C.UTF-8
start_server "session bus" dbus-daemon --session --nofork --print-address=3
export DBUS_SESSION_BUS_ADDRESS=$server_line

setpriv --pdeathsig KILL -- "$@" <&0 &
started+=($!)
status=0
wait "${started[-1]}" || status=$?
exit "$status"
