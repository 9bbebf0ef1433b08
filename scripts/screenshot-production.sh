#!/usr/bin/env bash
# Makes docs/production-window.png and docs/production-window-quarter.png: the windows program
# under a virtual display with --simulate, a job on sixteen simulated programmers in the
# production window at 1280 x 800, the picture taken in the middle of a round, and the same at a
# quarter of its size. Settings and simulated chips live in a scratch folder.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${AT89_BUILD_DIR:-build}
program="$PWD/$build_dir/at89c2051-programmer"
out="$PWD/docs/production-window.png"
quarter="$PWD/docs/production-window-quarter.png"
mkdir -p docs
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# An image that fills the AT89C2051, and a job of every step on COM1 .. COM16, each of which
# --simulate leads to a simulated box of its own.
head -c 2048 /dev/urandom > "$scratch/firmware.bin"
echo 1000 > "$scratch/serials.txt"
digest=$(sha256sum "$scratch/firmware.bin" | cut -d' ' -f1)
cat > "$scratch/bench.at89job" <<JOB
{"format": "at89c2051-job", "version": 1, "chip": "AT89C2051", "image": "firmware.bin",
 "image_sha256": "$digest", "steps": ["erase", "blank-check", "program", "verify", "lock"],
 "ports": ["COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7", "COM8",
           "COM9", "COM10", "COM11", "COM12", "COM13", "COM14", "COM15", "COM16"],
 "serial": {"file": "serials.txt", "address": "07FE", "bytes": 2, "order": "big"},
 "log": "production.csv", "alert": true}
JOB

# Box 5's line drops part-way, so that the picture shows a failed tile beside the others.
HOME="$scratch" XDG_CONFIG_HOME="$scratch/config" XDG_CACHE_HOME="$scratch/cache" \
  AT89_SIMULATE_FAULTY_BOX=5 AT89_SIMULATE_DROP_LINE_AFTER=300 \
  AT89_SCREENSHOT_JOB="$scratch/bench.at89job" AT89_SCREENSHOT_FILE="$out" \
  AT89_SCREENSHOT_QUARTER_FILE="$quarter" \
  AT89_SCREENSHOT_AFTER_MS=${AT89_SCREENSHOT_AFTER_MS:-9000} \
  xvfb-run -a -s "-screen 0 1280x1024x24" "$program" --simulate
echo "wrote $out and $quarter"
