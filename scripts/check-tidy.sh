#!/usr/bin/env bash
# Runs clang-tidy 14 with .clang-tidy over the host's own sources (shell/,
# host/, src/, tools/) and fails on any finding. The compile database comes
# from a build folder of its own (build-tidy/), configured for clang so that
# the checks see what clang would compile. Not part of scripts/test.sh: a run
# takes about 10 minutes of processor time. Needs the Debian packages clang and
# clang-tidy.
set -euo pipefail
cd "$(dirname "$0")/.."

tidy=$(command -v clang-tidy-14 || true)
if [[ -z $tidy ]] || ! command -v clang++ >/dev/null; then
  echo "check-tidy: clang-tidy 14 or clang is missing (Debian packages clang-tidy and clang)" >&2
  exit 1
fi
folder=build-tidy
cmake -S . -B "$folder" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null

# Clang 14 cannot read qpdf 11's JSON.hh as C++20 (a vector of a class still
# being defined); the PDF service, which needs nothing newer, is read as C++17.
check_one() {
  local extra=()
  [[ $1 == shell/services/pdf_service.cpp ]] && extra=(--extra-arg=-std=c++17)
  "$tidy" -p "$folder" --quiet --warnings-as-errors='*' "${extra[@]}" "$1" 2>&1 | grep -v ' generated\.$'
  return "${PIPESTATUS[0]}"
}
export -f check_one
export tidy folder

mapfile -d '' files < <(git ls-files -z -- 'shell/*.cpp' 'host/*.cpp' 'src/*.cpp' 'tools/*.cpp')
if ! printf '%s\0' "${files[@]}" | xargs -0 -n 1 -P "$(nproc)" bash -c 'check_one "$1"' _; then
  echo "check-tidy: findings above (fix them, or turn a check off in .clang-tidy with its reason)" >&2
  exit 1
fi
echo "check-tidy: ${#files[@]} C++ files without findings"
