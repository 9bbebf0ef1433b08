#!/usr/bin/env bash
# Fails when clang-format, with the repository's .clang-format, would change any C++ source or
# header tracked by git, and shows where. `clang-format -i FILE` mends a file.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
# It checks the files git tracks: outside a checkout it fails rather than pass on nothing.
git rev-parse --is-inside-work-tree >/dev/null
if ! git ls-files -z '*.cpp' '*.h' | xargs -0 -r clang-format --dry-run --Werror; then
  echo "clang-format would change the files above: run clang-format -i on them." >&2
  exit 1
fi
echo "Every C++ file is formatted."
