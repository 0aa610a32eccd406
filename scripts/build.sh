#!/usr/bin/env bash
# Configures and builds the whole tree into build/ (or the folder given as first argument).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$top/build}
cmake -S "$top" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$out" --parallel "$(nproc)"
