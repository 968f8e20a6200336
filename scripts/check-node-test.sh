#!/usr/bin/env bash
# Runs scripts/check-node.sh against a stand-in `node` of each version below
# (and none at all): Debian 12's 18.x and untested majors must be refused.
# Then checks which Node.js scripts/node.sh puts first on PATH: the machine's
# own when it is accepted, else the pinned build in .node/, else none.
set -euo pipefail
cd "$(dirname "$0")/.."

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
bin=$scratch/bin
mkdir "$bin"
printf '#!/bin/sh\nexit 0\n' >"$bin/npm"
chmod +x "$bin/npm"

# stand_in DIR VERSION: a `node` in DIR that reports VERSION (`-`: no node).
stand_in() {
  rm -f "$1/node"
  [[ $2 == - ]] && return
  printf '#!/bin/sh\necho %s\n' "$2" >"$1/node"
  chmod +x "$1/node"
}

failures=0
fail() {
  echo "check-node: $*" >&2
  failures=$((failures + 1))
}

# version (-: no node on PATH)  expected outcome
while read -r version expected; do
  stand_in "$bin" "$version"
  if message=$(PATH=$bin "$BASH" scripts/check-node.sh 2>&1); then outcome=accepted; else outcome=refused; fi
  named=yes
  [[ $outcome == refused && $version != - && $message != *"$version"* ]] && named=no
  [[ $outcome == refused && $message != *'20.19 or later'* ]] && named=no
  [[ $outcome != "$expected" || $named == no ]] && fail "node ${version}: expected $expected, got $outcome: $message"
done <<'CASES'
- refused
v18.19.0 refused
v20.18.3 refused
v20.19.0 accepted
v21.7.3 refused
v22.12.0 refused
v22.13.0 accepted
v23.11.1 refused
v24.0.0 accepted
v25.2.1 accepted
v26.15.0 accepted
v27.0.0 refused
garbage refused
CASES

# A copy of the scripts in a scratch project, so that its .node/ is a stand-in too.
project=$scratch/project
mkdir -p "$project/scripts"
cp scripts/check-node.sh scripts/node.sh "$project/scripts/"
pinned_version=$(sed -n 's/^PINNED_NODE=//p' scripts/node.sh)
pinned=$project/.node/node_modules/.bin

# machine's node  pinned build present  expected node
while read -r machine present expected; do
  stand_in "$bin" "$machine"
  rm -rf "$project/.node"
  if [[ $present == yes ]]; then
    mkdir -p "$pinned"
    stand_in "$pinned" "v$pinned_version"
    cp "$bin/npm" "$pinned/npm"
    cp "$bin/npm" "$pinned/npx"
  fi
  chosen=$(PATH=$bin "$BASH" -c 'source "$1/scripts/node.sh" && use_project_node && command -v node' _ "$project") || chosen=none
  case $expected in
  machine) want=$bin/node ;;
  pinned) want=$pinned/node ;;
  none) want=none ;;
  esac
  [[ $chosen == "$want" ]] || fail "machine node $machine, pinned build $present: expected $want, got $chosen"
done <<'CASES'
v22.13.0 no machine
v22.13.0 yes machine
v18.19.0 yes pinned
- yes pinned
v27.0.0 yes pinned
v18.19.0 no none
CASES

((failures == 0)) && echo 'check-node: all cases pass'
exit $((failures > 0))
