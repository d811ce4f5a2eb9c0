#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
# The test link service comes along, so the window can be tried without the real service.
cmake --build build --target lingxi-links link-test-service
exec build/app/lingxi-links "$@"
