#!/usr/bin/env bash
# Installs what Ridgeward needs on Debian 12 (as root), then builds the page
# and the host. Safe to run again: it installs only what is missing.
set -euo pipefail
cd "$(dirname "$0")/.."

APT_PACKAGES=(
  build-essential cmake pkg-config git
  libwebkit2gtk-4.1-dev libsqlite3-dev libcurl4-openssl-dev libbrotli-dev libqpdf-dev
  nlohmann-json3-dev libgtest-dev googletest ca-certificates
  chromium xvfb xauth xdotool x11-utils imagemagick qpdf poppler-utils sqlite3 librsvg2-bin libxml2-utils
)
command -v node >/dev/null 2>&1 || APT_PACKAGES+=(nodejs npm)

missing=()
for pkg in "${APT_PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
fi

npm ci --no-audit --no-fund
npm run build
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$(nproc)"
