#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: once as a plain build,
# once under AddressSanitizer and UndefinedBehaviorSanitizer, and the fuzz targets (clang,
# libFuzzer) replaying their corpora briefly. Any failure or finding fails.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

jobs=$(nproc)
# Test discovery runs Qt programs during the build too.
source scripts/runtime-dir.sh

build_and_test() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja -DLINKS_WERROR=ON "$@"
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" --output-on-failure --no-tests=error -j "$jobs"
}

build_and_test build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLINKS_BUILD_TESTS=ON -DLINKS_BUILD_BENCHMARKS=ON
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0 \
  build_and_test build-sanitize -DCMAKE_BUILD_TYPE=Debug -DLINKS_SANITIZE=ON -DLINKS_BUILD_TESTS=ON -DLINKS_BUILD_BENCHMARKS=OFF
build_and_test build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLINKS_FUZZ=ON
