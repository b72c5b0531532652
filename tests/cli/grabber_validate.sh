#!/usr/bin/env bash
# The XMLTV project's own checks of tv_grab_jp_mirabo on the demo home:
# tv_validate_grabber (capabilities, configuration, the XMLTV of single and
# joined days, --quiet, --output, additivity) must print that it validated,
# and tv_find_grabbers must list the grabber.
# usage: grabber_validate.sh GRABBER SOURCE_DIR
set -euo pipefail
grabber=$1
source_dir=$2
if ! command -v tv_validate_grabber >/dev/null; then
  echo "tv_validate_grabber is not installed (Debian xmltv-util); skipped"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$source_dir/examples/home" "$work/home"
# The demo site for the week of today's broadcast day in Japan.
python3 "$source_dir/examples/make_site.py" "$work/home/site" \
  "$(TZ=Asia/Tokyo date -d '-4 hours' +%F)" >/dev/null
export MIRABO_HOME="$work/home" HOME="$work" XMLTV_SUPPLEMENT=/usr/share/xmltv
cd "$work"
result=$(tv_validate_grabber "$grabber" 2>&1) || true
echo "$result"
grep -qx 'Validated ok.' <<<"$result"
if grep -qi 'error' <<<"$result"; then
  echo "errors reported"
  exit 1
fi
found=$(tv_find_grabbers -I "$(dirname "$grabber")")
grep "^$(dirname "$grabber")/tv_grab_jp_mirabo|Japan" <<<"$found"
