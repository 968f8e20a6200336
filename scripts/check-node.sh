#!/usr/bin/env bash
# Stops with a clear message unless the `node` on PATH can run the page's
# toolchain: Vite, Vitest and jsdom need Node.js 20.19+, 22.13+ or 24 and
# later. Debian 12's own nodejs package (18.x) is too old.
set -euo pipefail

NEEDED='Node.js 20.19 or later (20.19+, 22.13+ or 24+)'
HOW='Install a current Node.js LTS, e.g. from the NodeSource packages for Debian or with nvm, make it the first `node` on PATH, and run this again.'

refuse() {
  echo "Ridgeward set-up: $1; the page build needs $NEEDED." >&2
  echo "$HOW" >&2
  exit 1
}

found=$(node --version 2>/dev/null) || refuse 'no node found on PATH'
[[ $found =~ ^v([0-9]+)\.([0-9]+)\. ]] || refuse "node reports version \"$found\""
major=${BASH_REMATCH[1]} minor=${BASH_REMATCH[2]}
if ! (( (major == 20 && minor >= 19) || (major == 22 && minor >= 13) || major >= 24 )); then
  refuse "node $found found"
fi
command -v npm >/dev/null 2>&1 || refuse "node $found found, but no npm beside it"
