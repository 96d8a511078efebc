#!/bin/sh
# Configures and builds the fuzz targets with clang in build-fuzz (or the
# folder given) and prints where they are.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-"$root/build-fuzz"}
jobs=${JOBS:-$(nproc)}
cached=""
command -v ccache >/dev/null && cached="-DCMAKE_CXX_COMPILER_LAUNCHER=ccache"
# shellcheck disable=SC2086
cmake -S "$root" -B "$out" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DTM2_BUILD_FUZZ=ON -DTM2_BUILD_TESTS=OFF $cached >/dev/null
cmake --build "$out" --target fuzz_all -j"$jobs"
echo "$out/fuzz"
