#!/bin/sh
# Renders the shape editor's face-style pictures with the pet's own renderer: the face close-up of
# the default cat with each choice, on the light tile colour the choice buttons show them on, cut
# down to the eyes or the mouth.
# Usage: tools/face-style-pictures/generate.sh [bin folder, default build/bin]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
bin=${1:-$here/../../build/bin}
out=$here/../../settings/editor/face
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
"$bin/purrkey-face-style-shapes" | while read -r name shape region; do
  "$bin/purrkey-pose-render" "$work/$name" camera=2 size=480,300 tail=-1 background=0.96,0.96,0.97 shape="$shape"
  "$bin/purrkey-face-style-shapes" --crop "$work/$name" "$out/$name" "$region"
done
