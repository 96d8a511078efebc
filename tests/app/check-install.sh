#!/bin/sh
# Installs into a temporary prefix and checks what lands where: both
# programs in bin/ (so tumblemix2 finds winplay3 beside it as its player),
# the menu entries, icons and description under share/, the entries naming
# the installed programs and icons, the TagLib module where the program's
# run path leads; then runs the installed --version.
#   check-install.sh CMAKE BUILD_FOLDER
set -eu
cmake=$1
build=$2

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
"$cmake" --install "$build" --prefix "$prefix" >/dev/null

fail() {
    echo "$*"
    exit 1
}

for program in tumblemix2 winplay3; do
    [ -f "$prefix/bin/$program" ] && [ -x "$prefix/bin/$program" ] ||
        fail "no program bin/$program"
    entry="$prefix/share/applications/$program.desktop"
    [ -f "$entry" ] || fail "no menu entry $entry"
    icon=$(sed -n 's/^Icon=//p' "$entry")
    [ -f "$prefix/share/icons/hicolor/scalable/apps/$icon.svg" ] ||
        fail "$entry names the icon '$icon', which is not installed"
    exec_program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
    [ -x "$prefix/bin/$exec_program" ] ||
        fail "$entry starts '$exec_program', which is not installed"
done
[ -f "$prefix/share/metainfo/io.github.tumblemix2.tumblemix2.metainfo.xml" ] ||
    fail "no metainfo file"
# The description's launchable and icon are found in the installed tree.
notes=$(appstreamcli validate-tree --pedantic --no-net "$prefix" 2>&1) ||
    fail "the installed tree does not validate: $notes"
if printf '%s\n' "$notes" | grep -Eq '^ *[EWIP]: '; then
    fail "the installed tree draws notes: $notes"
fi

# The TagLib module lies where the installed program's run path leads,
# relative to the program, so that a moved prefix still finds it.
runpath=$(readelf -d "$prefix/bin/tumblemix2" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]$/\1/p')
case "$runpath" in
'$ORIGIN/'*) ;;
*) fail "tumblemix2's run path is '$runpath'" ;;
esac
[ -f "$prefix/bin/${runpath#\$ORIGIN/}/tumblemix2-taglib.so" ] ||
    fail "no TagLib module where tumblemix2's run path '$runpath' leads"

answer=$(cd "$prefix" && env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen \
    "$prefix/bin/tumblemix2" --version)
[ "$answer" = "Tumblemix 2 2.00 - Beta 5" ] || fail "the installed program answers '$answer'"
