#!/usr/bin/env bash
# Runs a command on a private X server and D-Bus session, with private data and runtime folders,
# so tests never touch the user's desktop, home or buses.
set -euo pipefail
scratch=$(mktemp -d /tmp/purrkey-test.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
mkdir -m 0700 "$scratch/runtime"
export XDG_RUNTIME_DIR="$scratch/runtime" XDG_DATA_HOME="$scratch/data" HOME="$scratch/home"
mkdir -p "$XDG_DATA_HOME" "$HOME"
exec xvfb-run -a -s "-screen 0 1920x1080x24 +extension GLX +render -noreset" \
  dbus-run-session -- "$@"
