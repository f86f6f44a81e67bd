#!/usr/bin/env bash
# Installs the Debian packages the project builds, tests and runs with; only the missing ones.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config ccache
  qt6-base-dev qt6-image-formats-plugins
  libsqlite3-dev sqlite3
  libjpeg62-turbo-dev libjpeg-turbo-progs libpng-dev libtiff-dev libmagick++-6.q16-dev
  libgtest-dev
  fonts-liberation2
  xvfb xauth xdotool
  poppler-utils python3-pil libwmf-bin fonts-urw-base35
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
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
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
