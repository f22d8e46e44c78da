#!/usr/bin/env bash
# Starts the pet on the user's X11 desktop; without a display, on a virtual X server with a screenshot.
set -euo pipefail
bin=${1:-build/bin}
exec "$bin/Purrkey"
