#!/usr/bin/env bash
# Installs the Debian packages the project builds, tests and runs with; only the missing ones.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config ccache
  qt6-base-dev qt6-image-formats-plugins
  libsqlite3-dev sqlite3
  libjpeg62-turbo-dev libjpeg-turbo-progs libpng-dev libtiff-dev libmagick++-6.q16-dev libcups2-dev
  libgtest-dev
  fonts-liberation2 libfontconfig-dev
  xvfb xauth xdotool openbox libxcb1-dev dbus-daemon
  python3 poppler-utils python3-pil libwmf-bin fonts-urw-base35 imagemagick-6.q16
  aspell aspell-en locales
  # A print system the printing tests start on their own: the scheduler, its client programs
  # and the PDF filter of a queue that writes PDF files.
  cups cups-daemon cups-client cups-filters
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The tests read and show numbers under a German locale (a decimal comma) too.
if ! locale -a 2>/dev/null | grep -qix 'de_DE.utf8'; then
  echo "Generating the locale de_DE.UTF-8"
  "${sudo_cmd[@]}" sed -i 's/^# *de_DE.UTF-8 UTF-8/de_DE.UTF-8 UTF-8/' /etc/locale.gen
  "${sudo_cmd[@]}" locale-gen >/dev/null
fi
