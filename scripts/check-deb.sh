#!/bin/sh
# Builds the Debian package from a Release build, checks that it holds what
# it should, that both programs run from it unpacked (it is never installed
# here), and that lintian finds no error in it.
#
#   scripts/check-deb.sh [release-build-folder]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
package=$("$root/scripts/package-deb.sh" "$@")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "check-deb: $*" >&2
    exit 1
}

# Every file the package installs, and nothing else.
dpkg-deb -c "$package" | awk '$1 !~ /^d/ { print $6 }' | sort >"$work/files"
cat >"$work/expected" <<'LIST'
./usr/bin/tumblemix2
./usr/bin/winplay3
./usr/lib/tumblemix2/modules/tumblemix2-taglib.so
./usr/share/applications/tumblemix2.desktop
./usr/share/applications/winplay3.desktop
./usr/share/doc/tumblemix2/changelog.gz
./usr/share/doc/tumblemix2/copyright
./usr/share/icons/hicolor/scalable/apps/tumblemix2.svg
./usr/share/icons/hicolor/scalable/apps/winplay3.svg
./usr/share/man/man1/tumblemix2.1.gz
./usr/share/man/man1/winplay3.1.gz
./usr/share/metainfo/io.github.tumblemix2.tumblemix2.metainfo.xml
LIST
diff -u "$work/expected" "$work/files" || fail "the package's files differ from the list above"

control=$(dpkg-deb -f "$package" Package Version Architecture Section Depends)
for field in 'Package: tumblemix2' 'Architecture: amd64' 'Section: sound'; do
    printf '%s\n' "$control" | grep -qx "$field" || fail "control lacks '$field'"
done
for dependency in mpg123 libmpg123-0 libqt6widgets6 libtag1v5; do
    printf '%s\n' "$control" | grep -q "^Depends:.*\b$dependency\b" ||
        fail "Depends lacks $dependency"
done

dpkg-deb -x "$package" "$work/root"
[ "$("$work/root/usr/bin/tumblemix2" --version)" = "Tumblemix 2 2.00 - Beta 5" ] ||
    fail "the unpacked tumblemix2 --version answered otherwise"
[ "$("$work/root/usr/bin/winplay3" --version)" = "winplay3 2.0" ] ||
    fail "the unpacked winplay3 --version answered otherwise"
# The program finds the TagLib module by its run path, beside its own folder.
# shellcheck disable=SC2016 # $ORIGIN is the text of the run path
readelf -d "$work/root/usr/bin/tumblemix2" | grep -q 'RUNPATH.*\[\$ORIGIN/\.\./lib/tumblemix2/modules\]' ||
    fail "tumblemix2's run path does not lead to lib/tumblemix2/modules"
[ "$(nm -D --defined-only "$work/root/usr/lib/tumblemix2/modules/tumblemix2-taglib.so" | awk '$2 == "T" { print $3 }')" = \
    tm2_read_modern_song ] || fail "the TagLib module shows more than its entry point"
for page in tumblemix2 winplay3; do
    man --warnings -l "$work/root/usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null |
        grep . && fail "man page $page.1 has warnings"
done

lintian --fail-on error "$package" || fail "lintian found errors"
echo "check-deb: $package is whole"
