#!/usr/bin/env bash
# Sets up the machine and builds the program and its tests into build/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
# AT89_BUILD_DIR and AT89_CMAKE_ARGS pick another build (the sanitized one, say).
build_dir=${AT89_BUILD_DIR:-build}
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo ${AT89_CMAKE_ARGS:-} >/dev/null
cmake --build "$build_dir" -j"$(nproc)"
