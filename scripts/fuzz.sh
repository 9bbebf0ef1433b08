#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time from the seed corpus
# in fuzz/corpus. AT89_FUZZ_SECONDS sets the time per target (default 60). New inputs go to a
# scratch folder; a crash, leak, hang or out-of-bounds access stops the run with an error.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
AT89_EXTRA_PACKAGES="clang libclang-rt-14-dev" scripts/setup.sh
seconds=${AT89_FUZZ_SECONDS:-60}
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DAT89_FUZZ=ON >/dev/null
cmake --build build-fuzz -j"$(nproc)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ASAN_OPTIONS=detect_leaks=1
for target in hex replies job url spool ports; do
  mkdir -p "$work/$target"
  echo "== fuzz_$target for ${seconds}s"
  (cd "$work" && "$root/build-fuzz/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 "$work/$target" "$root/fuzz/corpus/$target")
done
