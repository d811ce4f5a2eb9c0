#!/usr/bin/env bash
# Builds the tests without sanitizers (build-valgrind, RelWithDebInfo) and runs them once under
# valgrind's memcheck: any invalid read or write, use of an uninitialised value, bad free or
# definite leak fails the run. Slow, so not part of scripts/test.sh.
#
#   scripts/valgrind.sh [ctest arguments...]     e.g. scripts/valgrind.sh -R regex
#   JOBS=3 scripts/valgrind.sh                    tests side by side (default: every core)
#
# Left out: the end-to-end tests (e2e: they start the real program, which valgrind does not
# follow), the fuzz replays (built only with clang and libFuzzer) and the heavy hostile answers
# (hostile-heavy: a 200 MB body and a million links, hours under valgrind).
# tests/valgrind.supp holds the suppressions for system libraries.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
if ! command -v valgrind >/dev/null; then
  sudo_cmd=()
  [[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends valgrind
fi

jobs=${JOBS:-$(nproc)}
source scripts/runtime-dir.sh

build=build-valgrind
cmake -S . -B "$build" -G Ninja -DLINKS_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLINKS_BUILD_BENCHMARKS=OFF
cmake --build "$build" -j "$jobs"

# ctest -T memcheck reads its checker from the build's DartConfiguration.tcl, which the project
# (enable_testing without include(CTest)) does not write.
cat >"$build/DartConfiguration.tcl" <<EOF
SourceDirectory: $PWD
BuildDirectory: $PWD/$build
MemoryCheckCommand: $(command -v valgrind)
MemoryCheckCommandOptions: --error-exitcode=99 --leak-check=full --errors-for-leak-kinds=definite --show-leak-kinds=definite --num-callers=30 --gen-suppressions=all
MemoryCheckSuppressionFile: $PWD/tests/valgrind.supp
EOF

# Valgrind's exit code 99 fails a test with any error or definite leak; its report is in
# build-valgrind/Testing/Temporary/MemoryChecker.*.log.
ctest --test-dir "$build" -T memcheck -LE 'e2e|fuzz|hostile-heavy' -j "$jobs" --output-on-failure "$@"
echo "valgrind: every test clean"
