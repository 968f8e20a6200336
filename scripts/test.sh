#!/usr/bin/env bash
# Sets everything up, then runs every test: host unit tests (ctest), page tests
# (Vitest, against a real ridgeward-devhost where they store anything), and the
# end-to-end tests (headless Chromium, and the real window under Xvfb).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

export TZ=UTC LANG=en_US.UTF-8 LC_ALL=C.UTF-8

npm run typecheck
ctest --test-dir build --output-on-failure -j"$(nproc)"
npx vitest run
# Date formatting again west of UTC, where a date-only text is easy to show as the day before.
TZ=America/New_York npx vitest run ui/shared/format
xvfb-run -a -s '-screen 0 1600x1000x24' npx vitest run --config vitest.e2e.config.ts
