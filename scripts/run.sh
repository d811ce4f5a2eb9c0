#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLINKS_BUILD_TESTS=OFF -DLINKS_BUILD_BENCHMARKS=OFF
cmake --build build --target lingxi-links
exec build/app/lingxi-links "$@"
