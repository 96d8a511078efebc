#!/bin/sh
# Fails when a source file includes a header of a layer above its own.
# Each line: a layer and the layers its files may include (itself first).
# Tests of a layer may include what the layer may, and the test support.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

allowed() {
    case "$1" in
    core) echo "core" ;;
    mp3) echo "mp3 core" ;;
    playlist) echo "playlist mp3 core" ;;
    selector) echo "selector playlist mp3 core" ;;
    files) echo "files playlist mp3 core" ;;
    player) echo "player files playlist mp3 core" ;;
    platform) echo "platform player selector files playlist mp3 core" ;;
    winplay3) echo "winplay3 mp3 core" ;;
    ui) echo "ui platform player selector files playlist mp3 core" ;;
    app) echo "app ui platform player selector files playlist mp3 core" ;;
    *) return 1 ;;
    esac
}

status=0
for tree in src tests; do
    for dir in "$tree"/*/; do
        layer=$(basename "$dir")
        [ "$tree" = tests ] && [ "$layer" = support ] && continue
        if ! layers=$(allowed "$layer"); then
            echo "$dir: a layer with no place in scripts/check-layers.sh" >&2
            status=1
            continue
        fi
        [ "$tree" = tests ] && layers="$layers support"
        for used in $(grep -rhoE '^#include "[A-Za-z0-9_]+/' "$dir" |
            sed -E 's/#include "([A-Za-z0-9_]+)\//\1/' | sort -u); do
            case " $layers " in
            *" $used "*) ;;
            *)
                grep -rnE "^#include \"$used/" "$dir" | sed "s|\$|  <- $layer may not include $used|" >&2
                status=1
                ;;
            esac
        done
    done
done
exit $status
