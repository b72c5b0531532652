#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks the desktop files:
# the menu entry validates, the icon is there, and the MIME database built
# from our package maps *.tvpi and the "Content-type:" magic to the iEPG type.
set -euo pipefail
build="$1"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/mirabo bin/mirabo-cli share/applications/mirabo.desktop \
         share/icons/hicolor/scalable/apps/mirabo.svg share/mime/packages/mirabo.xml; do
  [ -e "$prefix/$f" ] || { echo "missing after install: $f"; exit 1; }
done
out="$(desktop-file-validate "$prefix/share/applications/mirabo.desktop" 2>&1)"
[ -z "$out" ] || { echo "$out"; exit 1; }
grep -q '^Categories=.*AudioVideo;.*TV;' "$prefix/share/applications/mirabo.desktop"
update-mime-database "$prefix/share/mime"
grep -q '^50:application/x-tv-program-info:\*\.tvpi$' "$prefix/share/mime/globs2" ||
  { echo "no *.tvpi glob"; cat "$prefix/share/mime/globs2"; exit 1; }
grep -aq 'Content-type:' "$prefix/share/mime/magic" || { echo "no magic"; exit 1; }
echo "install ok"
