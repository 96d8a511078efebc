#!/bin/sh
# Fails when a source file includes a header of a layer above its own.
# Each line: a layer and the layers its files may include (itself first).
# The windows are four layers, look < widgets < dialogs < mainwindow, and
# none of them sees platform: main() hands the Linux pieces in.
# Tests of a layer may include what the layer may, and the test support;
# the window tests (tests/ui) what the main window may.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

below_commands="player selector files playlist mp3 core"
allowed() {
    case "$1" in
    core) echo "core" ;;
    mp3) echo "mp3 core" ;;
    playlist) echo "playlist mp3 core" ;;
    selector) echo "selector playlist mp3 core" ;;
    files) echo "files playlist mp3 core" ;;
    player) echo "player files playlist mp3 core" ;;
    commands) echo "commands $below_commands" ;;
    platform) echo "platform player selector files playlist mp3 core" ;;
    winplay3) echo "winplay3 mp3 core" ;;
    ui/look) echo "ui/look core" ;;
    ui/widgets) echo "ui/widgets ui/look commands $below_commands" ;;
    ui/dialogs) echo "ui/dialogs ui/widgets ui/look commands $below_commands" ;;
    ui/mainwindow | ui) echo "ui/mainwindow ui/dialogs ui/widgets ui/look commands $below_commands" ;;
    app) echo "app platform ui/mainwindow ui/dialogs ui/widgets ui/look commands $below_commands" ;;
    *) return 1 ;;
    esac
}

# The layer of each folder: src/ui/<part> is a layer of its own, any other
# folder under src/ or tests/ is the layer of its name.
folders() {
    for dir in src/*/ tests/*/; do
        case "$dir" in
        src/ui/) for part in src/ui/*/; do echo "$part"; done ;;
        tests/support/) ;;
        *) echo "$dir" ;;
        esac
    done
}

status=0
for dir in $(folders); do
    layer=${dir%/}
    layer=${layer#src/}
    layer=${layer#tests/}
    if ! layers=$(allowed "$layer"); then
        echo "$dir: a layer with no place in scripts/check-layers.sh" >&2
        status=1
        continue
    fi
    case "$dir" in tests/*) layers="$layers support" ;; esac
    # An include names its layer by its first folder, or its first two under ui/.
    for used in $(grep -rhoE '^#include "[A-Za-z0-9_]+/([A-Za-z0-9_]+/)?' "$dir" |
        sed -E 's#^.include "(ui/[A-Za-z0-9_]+)/.*#\1#; t; s#^.include "([A-Za-z0-9_]+)/.*#\1#' | sort -u); do
        case " $layers " in
        *" $used "*) ;;
        *)
            grep -rnE "^#include \"$used/" "$dir" | sed "s|\$|  <- $layer may not include $used|" >&2
            status=1
            ;;
        esac
    done
done
exit $status
