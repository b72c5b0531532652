#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks the desktop files:
# the menu entry validates, the icon is there, and the MIME database built
# from our package maps *.tvpi and the "Content-type:" magic to the iEPG type;
# the XMLTV grabber link answers as a grabber and tv_find_grabbers lists it.
set -euo pipefail
build="$1"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/mirabo bin/mirabo-cli bin/tv_grab_jp_mirabo share/applications/mirabo.desktop \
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
# The grabber link runs as the grabber, and the XMLTV tools find it there.
"$prefix/bin/tv_grab_jp_mirabo" --capabilities | grep -qx baseline ||
  { echo "tv_grab_jp_mirabo does not answer --capabilities"; exit 1; }
if command -v tv_find_grabbers >/dev/null; then
  tv_find_grabbers -I "$prefix/bin" | grep -q "^$prefix/bin/tv_grab_jp_mirabo|Japan" ||
    { echo "tv_find_grabbers does not list tv_grab_jp_mirabo"; exit 1; }
fi
echo "install ok"
