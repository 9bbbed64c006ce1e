#!/usr/bin/env bash
# Sets up what is missing, builds the game and launches it in a window.
# Extra arguments go to the game, e.g. ./play.sh --mode Teams
set -euo pipefail
cd "$(dirname "$0")"
bash tools/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target gleamio -j "$(nproc)"
exec ./build/gleamio "$@"
