#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need.
# Only what is missing is installed; apt-get runs through sudo when we are not root.
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-psql qt6-translations-l10n
  qt6-pdf-dev
  libsodium-dev libgsf-1-dev libcups2-dev libxlsxwriter-dev libfreexl-dev libminizip-dev
  fonts-noto-cjk fonts-arphic-uming fonts-arphic-ukai
  fcitx5-frontend-qt6
  sqlite3 libsqlite3-dev
  postgresql-client libpq-dev
  unicode-data libbz2-dev
  librsvg2-bin dpkg-dev
)
test_packages=(
  poppler-utils python3 python3-xlrd python3-openpyxl libreoffice-calc-nogui
  cups printer-driver-cups-pdf xvfb
  postgresql postgresql-contrib
  lintian desktop-file-utils appstream
  clang libclang-rt-14-dev lld
)

want=("${packages[@]}")
if [ "${1:-}" = "--test" ]; then
  want+=("${test_packages[@]}")
fi

# One dpkg-query for all of them: `make run` asks this before every start.
installed=$'\n'$(dpkg-query -W -f='${Package} ${Status}\n' "${want[@]}" 2>/dev/null || true)$'\n'
missing=()
for p in "${want[@]}"; do
  if [[ "$installed" != *$'\n'"$p install ok installed"$'\n'* ]]; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
