#!/usr/bin/env bash
# Installs every Debian package needed to build, run and test the programmer software, and to
# check its formatting.
# Returns at once when all of them are already there.
set -euo pipefail

packages=(
  build-essential cmake pkg-config clang-format
  qt6-base-dev qt6-base-dev-tools qt6-serialport-dev libgl-dev
  qt6-tools-dev qt6-l10n-tools
  xvfb xauth
  fonts-liberation fonts-dejavu-core fonts-wqy-microhei
  # The shared serial numbers and log: Qt's PostgreSQL driver, and the server the tests start
  # a throwaway cluster of (the program itself needs no server here); libpq's headers, to cut a
  # statement short and to tell a refusal from a server that is away.
  libqt6sql6-psql libpq-dev postgresql
  # The icon's sizes are rendered from its SVG at build time.
  librsvg2-bin
  # The batch record: its charts (Qt Charts, drawn to SVG and PDF), and for its tests a browser
  # that opens the page and the tool that turns the PDF into text.
  # (Debian 12's qt6-charts-dev leaves out the OpenGL module its CMake files look for.)
  qt6-charts-dev libqt6opengl6-dev qt6-svg-dev chromium poppler-utils
)
# Callers add what only they need (the fuzzers want clang and its runtime).
read -r -a extra <<< "${AT89_EXTRA_PACKAGES:-}"
packages+=("${extra[@]}")

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
