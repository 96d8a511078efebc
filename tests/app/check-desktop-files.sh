#!/bin/sh
# The menu entries and the software-centre description pass the
# freedesktop.org validators, warnings and pedantic notes included, and the description's
# newest release is the program's version.
#   check-desktop-files.sh DATA_FOLDER VERSION
set -eu
data=$1
version=$2

for entry in "$data/tumblemix2.desktop" "$data/winplay3.desktop"; do
    notes=$(desktop-file-validate "$entry" 2>&1) || { echo "$notes"; exit 1; }
    if [ -n "$notes" ]; then
        echo "$notes"
        exit 1
    fi
done

# appstreamcli passes a file with pedantic notes; here any note fails it.
metainfo="$data/io.github.tumblemix2.tumblemix2.metainfo.xml"
notes=$(appstreamcli validate --pedantic --no-net "$metainfo" 2>&1) || { echo "$notes"; exit 1; }
if printf '%s\n' "$notes" | grep -Eq '^ *[EWIP]: '; then
    echo "$notes"
    exit 1
fi

release=$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$metainfo" | head -n 1)
if [ "$release" != "$version" ]; then
    echo "newest release in $metainfo is '$release', the program's version is '$version'"
    exit 1
fi
