#!/bin/sh
# Renders the shape editor's face-style pictures with the pet's own renderer: the face close-up of
# the default cat with each choice, on the light tile colour the choice buttons show them on.
# Usage: tools/face-style-pictures/generate.sh [bin folder, default build/bin]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
bin=${1:-$here/../../build/bin}
out=$here/../../settings/editor/face
mkdir -p "$out"
"$bin/purrkey-face-style-shapes" | while read -r name shape; do
  "$bin/purrkey-pose-render" "$out/$name" camera=2 size=192,120 tail=-1 background=0.96,0.96,0.97 shape="$shape"
done
