#!/usr/bin/env bash
# The one list of Debian packages the project needs, and the installer that
# both ./run.sh and ./test.sh call. Installs only what is missing; runs
# apt-get directly as root and through sudo otherwise.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git ccache
  libicu-dev libcurl4-openssl-dev libssl-dev zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang
  curl nkf lua5.4 openssl python3 sqlite3 xmltv-util
  manpages-ja
  qt6-base-dev qt6-translations-l10n fonts-ipafont-gothic libqscintilla2-qt6-dev
  desktop-file-utils shared-mime-info
)
if [ "${1:-}" = "--bench" ]; then
  PACKAGES+=(w3m lynx pcre2-utils libpcre2-dev nginx-light hyperfine valgrind)
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}" >&2
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
