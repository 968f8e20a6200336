#!/usr/bin/env bash
# Sets everything up (a second run only rebuilds what changed), then starts
# Ridgeward (needs a display; try `xvfb-run -a scripts/start.sh` on a machine
# without one).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
exec build/ridgeward
