#!/usr/bin/env bash
# Sets up, builds and starts the game. Extra arguments go to the game (--headless, --frames N, ...).
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target reefbite -j"$(nproc)"
args=("$@")
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  # A first match from a fresh data folder: start-up, the tutorial's steps, then play, steered by
  # three drags on the stick; the last frame's picture shows the arena, the fish and the HUD.
  rm -rf build/out/first-run
  mkdir -p build/out/first-run
  echo "run.sh: no display found; running headless: a first match (tutorial included) from a fresh data folder" \
    "(build/out/first-run), 2100 frames (35 s of game time); screenshot of the match at build/out/screenshot.png"
  args=(--headless --frames 2100 --seed 1 --data-dir build/out/first-run
        --drag "145,795>235,760@1560" --drag "145,795>175,705@1700" --drag "145,795>60,760@1850"
        --screenshot build/out/screenshot.png "${args[@]}")
fi
exec ./build/reefbite "${args[@]}"
