#!/usr/bin/env bash
# Checks every tracked C++ file against .clang-format and names each line that
# differs; `--fix` rewrites the files in place instead. Another clang-format
# version lays some code out differently, so only 14 (Debian 12's) is used.
set -euo pipefail
cd "$(dirname "$0")/.."

formatter=$(command -v clang-format-14 || command -v clang-format || true)
if [[ -z $formatter ]]; then
  echo "check-format: clang-format is missing (Debian package clang-format)" >&2
  exit 1
fi
version=$("$formatter" --version)
if [[ $version != *' version 14.'* ]]; then
  echo "check-format: needs clang-format 14, found: $version" >&2
  exit 1
fi

mapfile -d '' files < <(git ls-files -z -- '*.cpp' '*.hpp' '*.h' '*.cc')
if [[ ${1:-} == --fix ]]; then
  "$formatter" -i "${files[@]}"
elif ! "$formatter" --dry-run --Werror "${files[@]}"; then
  echo "check-format: run bash scripts/check-format.sh --fix to lay these files out as .clang-format says" >&2
  exit 1
fi
echo "check-format: ${#files[@]} C++ files as .clang-format says"
