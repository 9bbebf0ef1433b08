#!/usr/bin/env bash
# Sets up, builds and starts the program with the built-in simulated programmer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
exec build/at89c2051-programmer --simulate "$@"
