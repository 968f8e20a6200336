#!/usr/bin/env bash
# Sets everything up, then runs every check: the C++ layout (clang-format), the
# page's layout (Prettier) and the Node.js check's own test first, as they take
# seconds, then host unit tests (ctest), page tests (Vitest, against a real
# ridgeward-devhost where they store anything), and the end-to-end tests
# (headless Chromium, and the real window under Xvfb).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
# The Node.js the set-up chose, for this script and every test it starts.
source scripts/node.sh
use_project_node

export TZ=UTC LANG=C.UTF-8 LC_ALL=C.UTF-8

bash scripts/check-format.sh
npm run --silent format:check -- --log-level warn
bash scripts/check-node-test.sh
npm run typecheck
# ESLint: the promise and hooks rules, and the import directions between the page's layers.
npm run lint
# Knip: no file, export or dependency that nothing uses (knip.jsonc names the entries).
npx knip --no-progress
ctest --test-dir build --output-on-failure -j"$(nproc)"
# No page or host test may reach the network: whatever is not for loopback
# goes to a proxy that does not exist (the release page checks for updates).
export http_proxy=http://127.0.0.1:9 https_proxy=http://127.0.0.1:9 all_proxy=http://127.0.0.1:9
export HTTP_PROXY=$http_proxy HTTPS_PROXY=$https_proxy ALL_PROXY=$all_proxy
export no_proxy=127.0.0.1,localhost,::1 NO_PROXY=127.0.0.1,localhost,::1
npx vitest run
# Date formatting again west of UTC, where a date-only text is easy to show as the day before.
TZ=America/New_York npx vitest run ui/shared/format
xvfb-run -a -s '-screen 0 1600x1000x24' npx vitest run --config vitest.e2e.config.ts
