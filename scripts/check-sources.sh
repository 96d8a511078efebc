#!/bin/sh
# Source checks that need no build: formatting and the layer order of includes.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
git ls-files -z -- 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h' \
    'fuzz/*.cpp' 'fuzz/*.h' | xargs -0 clang-format --dry-run --Werror
scripts/check-layers.sh
