#!/usr/bin/env bash
# Sets everything up, then starts Ridgeward (needs a display; try
# `xvfb-run -a scripts/start.sh` on a machine without one).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
exec build/ridgeward
