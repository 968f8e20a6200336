#!/usr/bin/env bash
# Succeeds when the `node` on PATH, with an npm beside it, is a version the
# page's toolchain is tested with: Node.js 20.19+, 22.13+, 24, 25 or 26
# (Vite, Vitest and jsdom need at least 20.19 or 22.13; later majors are
# untested). Otherwise says what it found and fails, and the set-up brings
# its own Node.js (scripts/node.sh). Debian 12's own nodejs (18.x) is too old.
set -euo pipefail

TESTED='Node.js 20.19 or later (20.19+, 22.13+, 24, 25 or 26)'

refuse() {
  echo "Ridgeward set-up: $1; the page toolchain is tested with $TESTED." >&2
  exit 1
}

found=$(node --version 2>/dev/null) || refuse 'no node found on PATH'
[[ $found =~ ^v([0-9]+)\.([0-9]+)\. ]] || refuse "node reports version \"$found\""
major=${BASH_REMATCH[1]} minor=${BASH_REMATCH[2]}
if ! (((major == 20 && minor >= 19) || (major == 22 && minor >= 13) || (major >= 24 && major <= 26))); then
  refuse "node $found found"
fi
command -v npm >/dev/null 2>&1 || refuse "node $found found, but no npm beside it"
