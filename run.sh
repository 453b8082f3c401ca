#!/usr/bin/env bash
# Sets up, builds and starts the game. Extra arguments go to the game (--headless, --frames N, ...).
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target reefbite -j"$(nproc)"
args=("$@")
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  mkdir -p build/out
  echo "run.sh: no display found; running headless for 240 frames (the loading screen), screenshot at build/out/screenshot.png"
  args=(--headless --frames 240 --screenshot build/out/screenshot.png "${args[@]}")
fi
exec ./build/reefbite "${args[@]}"
