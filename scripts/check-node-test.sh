#!/usr/bin/env bash
# Runs scripts/check-node.sh against a stand-in `node` of each version below
# (and none at all): Debian 12's 18.x must be refused before `npm ci` runs.
set -euo pipefail
cd "$(dirname "$0")/.."

bin=$(mktemp -d)
trap 'rm -rf "$bin"' EXIT
printf '#!/bin/sh\nexit 0\n' >"$bin/npm"
chmod +x "$bin/npm"

failures=0
# version (empty: no node on PATH)  expected outcome
while read -r version expected; do
  rm -f "$bin/node"
  if [[ $version != - ]]; then
    printf '#!/bin/sh\necho %s\n' "$version" >"$bin/node"
    chmod +x "$bin/node"
  fi
  if message=$(PATH=$bin "$BASH" scripts/check-node.sh 2>&1); then outcome=accepted; else outcome=refused; fi
  named=yes
  [[ $outcome == refused && $version != - && $message != *"$version"* ]] && named=no
  [[ $outcome == refused && $message != *'20.19 or later'* ]] && named=no
  if [[ $outcome != "$expected" || $named == no ]]; then
    echo "check-node: node ${version}: expected $expected, got $outcome: $message" >&2
    failures=$((failures + 1))
  fi
done <<'CASES'
- refused
v18.19.0 refused
v20.18.3 refused
v20.19.0 accepted
v21.7.3 refused
v22.12.0 refused
v22.13.0 accepted
v24.0.0 accepted
v25.2.1 accepted
garbage refused
CASES

((failures == 0)) && echo 'check-node: all cases pass'
exit $((failures > 0))
