#!/usr/bin/env bash
# Sets up the machine and builds the program and its tests into build/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo ${AT89_CMAKE_ARGS:-} >/dev/null
cmake --build build -j"$(nproc)"
