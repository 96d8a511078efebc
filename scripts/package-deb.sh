#!/bin/sh
# Builds the Debian package tumblemix2_<version>_amd64.deb from a Release
# build with CPack's DEB generator, and prints its path.
#
#   scripts/package-deb.sh [release-build-folder]
#
# The folder (build-release by default) is configured when it is new and
# must hold a Release build.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-release}
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTM2_BUILD_TESTS=OFF >/dev/null
fi
if ! grep -qx 'CMAKE_BUILD_TYPE:STRING=Release' "$build/CMakeCache.txt"; then
    echo "package-deb: $build is not a Release build" >&2
    exit 1
fi
cmake --build "$build" -j"$(nproc)" >/dev/null
rm -f "$build"/tumblemix2_*_amd64.deb
(cd "$build" && cpack -G DEB >/dev/null)
ls "$build"/tumblemix2_*_amd64.deb
