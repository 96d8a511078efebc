#!/bin/sh
# Installs what is missing, builds the program and starts it in the working folder.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTM2_BUILD_TESTS=OFF
cmake --build "$root/build" -j"$(nproc)"
exec "$root/build/tumblemix2"
