#!/usr/bin/env bash
# Starts the pet on the user's X11 desktop; without a display, on a virtual X server with a screenshot.
set -euo pipefail
bin=$(cd "${1:-build/bin}" && pwd)
if [ -n "${DISPLAY:-}" ]; then
  exec "$bin/Purrkey"
fi

out="$PWD/out"
mkdir -p "$out"
shot="$out/pet-screenshot.png"
scratch=$(mktemp -d /tmp/purrkey-run.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
mkdir -m 0700 "$scratch/runtime"
# A private runtime folder: the virtual desktop's pet never meets one on a real desktop.
export XDG_RUNTIME_DIR="$scratch/runtime" BIN="$bin" SHOT="$shot"
xvfb-run -a -s "-screen 0 1280x800x24 +extension GLX +render -noreset" bash -c '
  "$BIN/Purrkey" &
  pet=$!
  sleep 4
  "$BIN/purrkey-screenshot" "$SHOT"
  kill -TERM "$pet"
  wait "$pet"
'
echo "The pet ran on a virtual X server; screenshot: $shot"
