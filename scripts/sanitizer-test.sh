#!/usr/bin/env bash
# Builds the tree with AddressSanitizer and UndefinedBehaviorSanitizer into its own folder (build-asan/ unless
# another is given) and runs every test there against the real database servers. Kept out of ./test: the
# instrumented build and run take far longer than CI allows.
#   scripts/sanitizer-test.sh [build folder] [parallel jobs]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$top/build-asan}
jobs=${2:-$(nproc)}

flags="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined"
launcher=()
if command -v ccache > /dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$top" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Debug "${launcher[@]}" \
    -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined"
cmake --build "$out" --parallel "$jobs"

# Leaks of the libraries we call (fontconfig, the ODBC driver managers) are not ours to mend, nor the faults in
# their own frames that scripts/asan.supp names; every other report fails the test that shows it.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1:suppressions=$top/scripts/asan.supp
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

source "$top/scripts/pg-server.sh"
cleanup() { pg_stop; }
trap cleanup EXIT
pg_start
if [ -f "$top/scripts/mariadb-server.sh" ]; then
    source "$top/scripts/mariadb-server.sh"
    cleanup() { pg_stop; mariadb_stop; }
    mariadb_start
fi

cd "$out"
ctest --output-on-failure --timeout 1800 -j "$jobs"
