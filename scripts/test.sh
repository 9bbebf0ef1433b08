#!/usr/bin/env bash
# Sets up, builds and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
cd "${AT89_BUILD_DIR:-build}"
ctest --output-on-failure -j"$(nproc)"
