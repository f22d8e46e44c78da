#!/usr/bin/env bash
# The installed program as a user gets it: `cmake --install` into a prefix that is then moved, and
# the Debian package installed into and removed from a scratch root with dpkg. Each time the pet
# must find its built-in skins beside itself, the menu entry and metainfo must validate, and the
# menu entry's Exec line must start the interactive pet. Run under tests/with-display.sh.
set -euo pipefail
build=$1
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/purrkey-package.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
app_id=org.purrkey.Purrkey
builtin_skins=$(( $(find "$source_dir/skins" -maxdepth 2 -name '*.xml' | wc -l) + 1 ))  # and the classic cat

fail() { echo "FAIL: $*" >&2; exit 1; }

# The pet in the tree finds the built-in skins beside itself: every one is listed as built-in.
check_skins_found() {
  local pet=$1 out=$scratch/verify-$2
  XDG_DATA_HOME=$scratch/data-$2 "$pet" --verify-skins "$out" || fail "$pet --verify-skins: $(cat "$out/error.txt" 2>/dev/null)"
  local found
  found=$(grep -c $'^skin\t.*\tbuilt-in' "$out/catalogue.txt" || true)
  [ "$found" -eq "$builtin_skins" ] || fail "$pet lists $found built-in skins, expected $builtin_skins"
}

check_entries() {
  local root=$1
  desktop-file-validate "$root/share/applications/$app_id.desktop" || fail "desktop entry does not validate"
  appstreamcli validate --no-net --explain "$root/share/metainfo/$app_id.metainfo.xml" \
    || fail "metainfo does not validate"
  for size in 16 22 24 32 48 64 128 256; do
    [ -s "$root/share/icons/hicolor/${size}x${size}/apps/$app_id.png" ] || fail "no ${size}px icon"
  done
  [ -s "$root/share/icons/hicolor/scalable/apps/$app_id.svg" ] || fail "no scalable icon"
}

# The entry's Exec line, run with the prefix's bin on PATH, starts the interactive pet (its window
# appears), and the pet ends cleanly on SIGTERM.
check_exec_starts_pet() {
  local root=$1 exec_line runtime=$scratch/runtime-$2
  exec_line=$(sed -n 's/^Exec=//p' "$root/share/applications/$app_id.desktop")
  mkdir -m 0700 "$runtime"
  XDG_RUNTIME_DIR=$runtime XDG_DATA_HOME=$scratch/data-exec-$2 PATH="$root/bin:$PATH" $exec_line &
  local pid=$!
  local window= deadline=$((SECONDS + 300))  # a pet slowed down by a loaded machine still shows it
  while [ "$SECONDS" -lt "$deadline" ]; do
    window=$(xdotool search --all --onlyvisible --pid "$pid" 2>/dev/null || true)
    [ -n "$window" ] && break
    kill -0 "$pid" 2>/dev/null || fail "the pet started from '$exec_line' ended early"
    sleep 0.1
  done
  [ -n "$window" ] || { kill "$pid"; fail "the pet started from '$exec_line' never showed its window"; }
  kill -TERM "$pid"
  local status=0
  wait "$pid" || status=$?
  [ "$status" -eq 0 ] || fail "the pet did not end cleanly on SIGTERM (exit status $status)"
}

# 1. A relocatable install.
cmake --install "$build" --prefix "$scratch/prefix" > /dev/null
mv "$scratch/prefix" "$scratch/moved"
[ -L "$scratch/moved/bin/Purrkey" ] || fail "bin/Purrkey is not a link to the program"
check_skins_found "$scratch/moved/bin/Purrkey" moved
check_entries "$scratch/moved"
check_exec_starts_pet "$scratch/moved" moved

# 2. The Debian package, with its library dependencies read from the linked libraries.
(cd "$build" && cpack -G DEB -B "$scratch/packages" > "$scratch/cpack.log") || { cat "$scratch/cpack.log"; fail "cpack"; }
deb=$(ls "$scratch"/packages/purrkey_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
for library in libqt6core6 libqt6gui6 libqt6widgets6 libepoxy0 libx11-6 libxi6 libc6 libgl1-mesa-dri; do
  grep -q "\b$library\b" <<< "$depends" || fail "Depends lacks $library: $depends"
done

root=$scratch/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
dpkg_root=(dpkg --root="$root" --force-depends --force-not-root --force-script-chrootless --log=/dev/null)
"${dpkg_root[@]}" -i "$deb" > /dev/null
check_skins_found "$root/usr/bin/Purrkey" deb
check_entries "$root/usr"
check_exec_starts_pet "$root/usr" deb

"${dpkg_root[@]}" -r purrkey > /dev/null
left=$(find "$root" -mindepth 1 -not -path "$root/var*" -not -type d)
[ -z "$left" ] || fail "removing the package left: $left"
echo "install and package checks passed"
