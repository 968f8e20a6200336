#!/usr/bin/env bash
# Installs what Ridgeward needs on Debian 12 (as root), then builds the page
# and the host. Safe to run again: it installs only what is missing and
# rebuilds only what changed, so a second run takes seconds.
set -euo pipefail
cd "$(dirname "$0")/.."

# The build, the tests and the benchmarks, and every program they start.
APT_PACKAGES=(
  build-essential cmake pkg-config git clang-format
  libwebkit2gtk-4.1-dev libsqlite3-dev libcurl4-openssl-dev libbrotli-dev libqpdf-dev libssl-dev
  nlohmann-json3-dev libgtest-dev googletest ca-certificates
  chromium xvfb xauth xdotool x11-utils imagemagick qpdf poppler-utils sqlite3 librsvg2-bin libxml2-utils
  unzip dbus-daemon e2fsprogs
)

# The machine's Node.js when it is one the page toolchain is tested with, else
# a pinned build from the npm registry, fetched with Debian's npm (Debian 12's
# own nodejs is too old); that build needs libatomic1.
source scripts/node.sh
if ! use_project_node; then
  APT_PACKAGES+=(npm libatomic1)
  bring_node=yes
fi

# One dpkg-query for all: a process per package costs seconds on a busy machine.
known=$'\n'$(dpkg-query -W -f='${Package} ${Status}\n' "${APT_PACKAGES[@]}" 2>/dev/null || true)$'\n'
missing=()
for pkg in "${APT_PACKAGES[@]}"; do
  [[ $known == *$'\n'"$pkg install ok installed"$'\n'* ]] || missing+=("$pkg")
done
if ((${#missing[@]})); then
  if ((EUID != 0)); then
    echo "Ridgeward set-up: missing Debian packages: ${missing[*]}" >&2
    echo "Ask an administrator to install them (apt-get install ${missing[*]}), then run this again." >&2
    exit 1
  fi
  echo "Installing: ${missing[*]}"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
fi

if [[ ${bring_node:-} ]]; then
  install_pinned_node
  use_project_node
fi
echo "Node.js $(node --version) ($(command -v node))"

# npm ci starts by deleting node_modules, so the stamp exists only after a
# complete install from the current lock file.
installed=node_modules/.ridgeward-npm-ci
if [[ ! -e $installed || package-lock.json -nt $installed || package.json -nt $installed ]]; then
  npm ci --no-audit --no-fund
  touch "$installed"
fi

# dist/index.html is written by every page build; nothing is added to dist/
# itself, since the host embeds all of it.
page_inputs=(ui vite.config.ts tsconfig.json package-lock.json)
for env_file in .env .env.*; do [[ -e $env_file ]] && page_inputs+=("$env_file"); done
if [[ ! -e dist/index.html || -n $(find "${page_inputs[@]}" -newer dist/index.html -print -quit) ]]; then
  npm run build
fi

[[ -e build/CMakeCache.txt ]] || cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$(nproc)"
