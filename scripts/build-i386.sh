#!/usr/bin/env bash
# Builds the 32-bit x86 program on a 64-bit Debian 12 machine into build-i386/ (or the folder given): adds the
# i386 architecture, installs the i386 libraries beside the 64-bit ones and Debian's i686 cross compilers,
# then builds the program and the sample maker with the 64-bit machine's Qt tools.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$top/build-i386}

sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
wanted=(crossbuild-essential-i386 qt6-base-dev:i386 qt6-httpserver-dev:i386 qt6-websockets-dev:i386
    qt6-charts-dev:i386 libqt6opengl6-dev:i386 libqt6svg6:i386 libqscintilla2-qt6-dev:i386 libgl-dev:i386
    unixodbc-dev:i386 libsqlite3-dev:i386 libssl-dev:i386 libxlsxwriter-dev:i386 libminizip-dev:i386
    libfreexl-dev:i386 libxml2-dev:i386 zlib1g-dev:i386 libpq-dev:i386)
missing=()
for pkg in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
done
if [ ${#missing[@]} -gt 0 ]; then
    if ! dpkg --print-foreign-architectures | grep -qx i386; then
        "${sudo[@]}" dpkg --add-architecture i386
    fi
    "${sudo[@]}" apt-get update -q
    "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

cmake -S "$top" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$top/cmake/i386-toolchain.cmake" -DTEVRANDI_BUILD_TESTS=OFF
cmake --build "$out" --parallel "$(nproc)" --target tevrandi tevrandi-sample
