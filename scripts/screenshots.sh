#!/bin/sh
# Photographs every window of tumblemix2 and winplay3 into OUTDIR/<name>.png,
# the same way each time, so that two builds can be compared pixel by pixel
# (compare -metric AE a.png b.png null:).
#
#   scripts/screenshots.sh TUMBLEMIX2 WINPLAY3 OUTDIR
#
# It starts its own Xvfb (1024x768x24, 96 dpi) and openbox, with a clean
# environment: a fresh HOME, XDG folders and font cache, LANG=C.UTF-8,
# QT_QPA_PLATFORM=xcb, the system's fonts with fixed rendering settings.
# Everything the windows show lives under one fixed folder, $ROOT, so that
# paths read alike from run to run; the two programs are copied into it for
# the same reason (the setup dialog shows the player's path). Windows are
# found by their titles; the main window's flat buttons and list rows are
# clicked at the middle of their places, which the window lays out in twips
# (15 twips to a pixel at 96 dpi). Each picture is taken once two
# consecutive grabs half a second apart agree, so it shows a settled window.
# The setup dialog's folder list starts at "/", so its pictures show this
# machine's root folder: compare runs made on the same machine.
set -eu

if [ $# -ne 3 ]; then
    echo "usage: $0 TUMBLEMIX2 WINPLAY3 OUTDIR" >&2
    exit 2
fi
for program in "$1" "$2"; do
    [ -x "$program" ] || { echo "$0: not an executable: $program" >&2; exit 2; }
done
for tool in Xvfb openbox xdotool import compare xprop; do
    command -v "$tool" >/dev/null || { echo "$0: $tool is missing" >&2; exit 2; }
done

ROOT=/tmp/tm2-screenshots
# A fixed name on a shared temporary folder: never reuse what is there.
if ! mkdir -m 700 "$ROOT"; then
    echo "$0: $ROOT exists (another run, or a stopped one: remove it)" >&2
    exit 1
fi
mkdir -p "$3"
OUT=$(cd "$3" && pwd)

XVFB_PID=
WM_PID=
APP_PID=
cleanup() {
    for pid in $APP_PID $WM_PID $XVFB_PID; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$ROOT"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

BIN=$ROOT/bin
WORK=$ROOT/work
MUSIC=$WORK/music
HOMEDIR=$ROOT/home
mkdir -p "$BIN" "$MUSIC" "$HOMEDIR"
cp "$1" "$BIN/tumblemix2"
cp "$2" "$BIN/winplay3"

# ---- the fixture: three short silent songs with ID3v1 tags ----------------

# One MPEG-1 layer III frame, 128 kbit/s, 44.1 kHz, stereo: the four header
# bytes and 413 zero bytes (zero side information decodes as silence).
frame() {
    printf '\377\373\220\000'
    dd if=/dev/zero bs=413 count=1 2>/dev/null
}

# field TEXT LENGTH: TEXT padded with zero bytes to LENGTH.
field() {
    printf '%s' "$1"
    dd if=/dev/zero bs=1 count=$(($2 - ${#1})) 2>/dev/null
}

# song FILE FRAMES TITLE ARTIST ALBUM YEAR COMMENT GENRE-OCTAL
song() {
    i=0
    while [ "$i" -lt "$2" ]; do
        frame
        i=$((i + 1))
    done >"$1"
    {
        printf 'TAG'
        field "$3" 30
        field "$4" 30
        field "$5" 30
        field "$6" 4
        field "$7" 30
        # shellcheck disable=SC2059 # the genre byte, as an octal escape
        printf "\\$8"
    } >>"$1"
}

song "$MUSIC/01 Morning.mp3" 40 "Morning" "The Testers" "Fixtures" "1999" "first" 015
song "$MUSIC/02 Noon.mp3" 80 "Noon" "Quiet Band" "Fixtures" "2001" "second" 021
song "$MUSIC/03 Night.mp3" 120 "Night" "The Testers" "Late Album" "1987" "" 000
printf '%s\r\n' "01 Morning.mp3" "03 Night.mp3" >"$MUSIC/evening.m3u"
touch -t 202001020304.05 "$MUSIC"/* "$MUSIC" "$WORK"

# ---- the display -----------------------------------------------------------

mkdir -m 700 "$HOMEDIR/.config" "$HOMEDIR/.cache" "$ROOT/runtime"
mkdir -m 700 "$HOMEDIR/.config/fontconfig"
cat >"$HOMEDIR/.config/fontconfig/fonts.conf" <<'EOF'
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <match target="font">
    <edit name="antialias" mode="assign"><bool>true</bool></edit>
    <edit name="hinting" mode="assign"><bool>true</bool></edit>
    <edit name="hintstyle" mode="assign"><const>hintslight</const></edit>
    <edit name="rgba" mode="assign"><const>none</const></edit>
    <edit name="lcdfilter" mode="assign"><const>lcddefault</const></edit>
  </match>
</fontconfig>
EOF

# Replaces the calling (background) shell by a command in the clean
# environment of these pictures.
exec_clean() {
    exec env -i PATH=/usr/local/bin:/usr/bin:/bin HOME="$HOMEDIR" USER=root LOGNAME=root \
        XDG_CONFIG_HOME="$HOMEDIR/.config" XDG_CACHE_HOME="$HOMEDIR/.cache" \
        XDG_RUNTIME_DIR="$ROOT/runtime" TMPDIR="$ROOT" LANG=C.UTF-8 LC_ALL=C.UTF-8 \
        DISPLAY="${DISPLAY:-}" QT_QPA_PLATFORM=xcb QT_FONT_DPI=96 \
        ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}" WINPLAY3_OUTPUT=null "$@"
}

# Xvfb picks a free display number and writes it to the file it is given.
Xvfb -displayfd 5 -screen 0 1024x768x24 -dpi 96 -nolisten tcp -noreset \
    5>"$ROOT/display" 2>"$ROOT/xvfb.log" &
XVFB_PID=$!
tries=0
until [ -s "$ROOT/display" ]; do
    tries=$((tries + 1))
    [ "$tries" -lt 100 ] || { echo "$0: Xvfb did not start" >&2; exit 1; }
    sleep 0.1
done
DISPLAY=:$(cat "$ROOT/display")
export DISPLAY

exec_clean openbox --sm-disable >"$ROOT/openbox.log" 2>&1 &
WM_PID=$!
tries=0
until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
    tries=$((tries + 1))
    [ "$tries" -lt 100 ] || { echo "$0: openbox did not start" >&2; exit 1; }
    sleep 0.1
done
# The pointer rests in a corner no window covers.
xdotool mousemove 1023 767

# ---- helpers ---------------------------------------------------------------

fail() {
    echo "$0: $*" >&2
    exit 1
}

# find_window TITLE: the id of the visible window with exactly this title,
# waiting up to 30 s for it.
find_window() {
    tries=0
    while :; do
        id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1) || true
        [ -n "$id" ] && { echo "$id"; return 0; }
        tries=$((tries + 1))
        [ "$tries" -lt 300 ] || return 1
        sleep 0.1
    done
}

# wait_gone ID: waits up to 30 s for the window to be unmapped or destroyed.
wait_gone() {
    tries=0
    while xwininfo -id "$1" 2>/dev/null | grep -q 'IsViewable'; do
        tries=$((tries + 1))
        [ "$tries" -lt 300 ] || fail "window $1 did not close"
        sleep 0.1
    done
}

# grab ID FILE: the window's pixels. import waits for a click on the screen
# when the window has gone, so it gets a time limit.
grab() {
    timeout 10 import -window "$1" "$2" || fail "could not grab window $1"
}

# shoot NAME ID: OUT/NAME.png of the window once two grabs agree.
shoot() {
    tries=0
    grab "$2" "$ROOT/grab-a.png"
    while :; do
        sleep 0.5
        grab "$2" "$ROOT/grab-b.png"
        if [ "$(compare -metric AE "$ROOT/grab-a.png" "$ROOT/grab-b.png" null: 2>&1)" = 0 ]; then
            mv "$ROOT/grab-b.png" "$OUT/$1.png"
            echo "$1"
            return 0
        fi
        mv "$ROOT/grab-b.png" "$ROOT/grab-a.png"
        tries=$((tries + 1))
        [ "$tries" -lt 20 ] || fail "$1 does not settle"
    done
}

# twips TWIPS: pixels at 96 dpi, rounded as the window rounds them.
twips() {
    echo $((($1 * 96 + 720) / 1440))
}

# click WINDOW LEFT TOP WIDTH HEIGHT (twips, in the window): moves the
# pointer to the middle of the place, lets hover rules show a flat button
# there, then clicks.
click() {
    xdotool mousemove --window "$1" "$(twips $(($2 + $4 / 2)))" "$(twips $(($3 + $5 / 2)))"
    sleep 0.3
    xdotool click 1
    sleep 0.3
    xdotool mousemove 1023 767
}

# press ID KEY: the key typed into the window (through the X server's test
# extension, as a user's key, after activating the window).
press() {
    xdotool windowactivate --sync "$1" 2>/dev/null || true
    xdotool key "$2"
}

# close_dialog ID: Escape, the dialog's own Cancel.
close_dialog() {
    press "$1" Escape
    wait_gone "$1"
}

# start_app PROGRAM ARGS...: runs it in the working folder.
start_app() {
    (cd "$WORK" && exec_clean "$@") >>"$ROOT/app.log" 2>&1 &
    APP_PID=$!
}

# stop_app: ends the program as a session's end would, and waits for it.
stop_app() {
    kill -TERM "$APP_PID" 2>/dev/null || true
    wait "$APP_PID" 2>/dev/null || true
    APP_PID=
    xdotool mousemove 1023 767
}

MAIN_TITLE='Orvanel Tumblemix 2.00 - Beta 5'

# Places in the main window, in twips (left, top, width, height), as the
# window lays them out; the playlist frame starts 3000 twips down.
SETUP_LABEL='7200 2280 855 255'
ABOUT_LABEL='8040 2280 255 255'
FOLDER_TAG_LABEL='5280 2280 975 255'
OPTIONS_LABEL='1680 5760 855 255'
SAVE_LABEL='2640 5760 615 255'
PLAYLIST_TAG_LABEL='6120 5760 855 255'
# The first row of each list: its top 150 twips (10 pixels).
FOLDER_ROW1='3600 240 2000 300'
PLAYLIST_ROW1='120 3480 2000 300'

# write_settings LINE...: the settings file in the configuration folder,
# with the given lines after "[Last Playlist]".
write_settings() {
    mkdir -m 700 "$HOMEDIR/.config/tumblemix2" 2>/dev/null || true
    {
        printf '%s\r\n' '[Winplay3]' "Path = $BIN/winplay3" ' ' '[Options]' \
            'Remember List = 1' 'Auto Minimize = 0' 'Auto Clear = 0' 'Hide Paths = 0' \
            'Dos Lists = 0' 'Always On Top = 0' 'Player Icon = 1' ' ' '[Window position]' \
            'Window Top = 0' 'Window Left = 0' ' ' '[Display Options]' 'Artist = 1' \
            'Year = 1' 'Album = 1' 'Genre = 1' 'Time = 1' ' ' '[Last Path]' \
            "Last Path = $MUSIC" ' ' '[Last Playlist]'
        [ $# -eq 0 ] || printf '%s\r\n' "$@"
    } >"$HOMEDIR/.config/tumblemix2/tumblemix2.ini"
}

# ---- the splash window -------------------------------------------------------
# It stands only while the main window loads, well under a second. The
# program is stopped again and again while the splash is its one window and
# the splash is grabbed each time; the last grab before the main window came
# is the picture, and it counts only when the grab before it agrees (the
# splash had painted and stood still).

# A long playlist to restore keeps the splash up for a few grabs.
songs=""
i=0
while [ "$i" -lt 3000 ]; do
    songs="$songs
$MUSIC/01 Morning.mp3
$MUSIC/02 Noon.mp3
$MUSIC/03 Night.mp3"
    i=$((i + 1))
done
old_ifs=$IFS
IFS='
'
# shellcheck disable=SC2086 # one song a line
write_settings $songs
IFS=$old_ifs
start_app "$BIN/tumblemix2"
tries=0
until splash=$(xdotool search --onlyvisible --pid "$APP_PID" 2>/dev/null | head -n 1) &&
    [ -n "$splash" ]; do
    tries=$((tries + 1))
    [ "$tries" -lt 1500 ] || fail "no splash window"
    sleep 0.01
done
grabs=0
while :; do
    kill -STOP "$APP_PID"
    # What the program sent before it stopped reaches the server first.
    sleep 0.05
    [ "$(xdotool search --onlyvisible --pid "$APP_PID" 2>/dev/null)" = "$splash" ] || break
    [ "$(xdotool getwindowname "$splash")" != "$MAIN_TITLE" ] || break
    timeout 10 import -window "$splash" "$ROOT/splash-b.png" 2>/dev/null || break
    [ ! -e "$ROOT/splash-a.png" ] ||
        [ "$(compare -metric AE "$ROOT/splash-a.png" "$ROOT/splash-b.png" null: 2>&1)" = 0 ] ||
        grabs=0
    mv "$ROOT/splash-b.png" "$ROOT/splash-a.png"
    grabs=$((grabs + 1))
    kill -CONT "$APP_PID"
    sleep 0.02
done
kill -CONT "$APP_PID"
if [ "$grabs" -ge 2 ]; then
    mv "$ROOT/splash-a.png" "$OUT/splash.png"
    echo "splash ($grabs grabs alike)"
else
    echo "$0: the splash window went before two grabs agreed ($grabs)" >&2
fi
find_window "$MAIN_TITLE" >/dev/null || fail "no main window after the splash"
stop_app
rm -rf "$HOMEDIR/.config/tumblemix2"

# ---- first run: no settings file ---------------------------------------------

start_app "$BIN/tumblemix2"
id=$(find_window 'Yikes!') || fail "no first-run message"
shoot first-run-message "$id"
press "$id" Return
wait_gone "$id"
id=$(find_window 'Tumblemix Setup') || fail "no setup dialog at the first run"
shoot setup-first-run "$id"
close_dialog "$id"
main=$(find_window "$MAIN_TITLE") || fail "no main window"
shoot main-empty "$main"
stop_app

# ---- a settings file with the fixture folder and three songs ---------------

write_settings "$MUSIC/01 Morning.mp3" "$MUSIC/02 Noon.mp3" "$MUSIC/03 Night.mp3"
start_app "$BIN/tumblemix2"
main=$(find_window "$MAIN_TITLE") || fail "no main window"
shoot main-listed "$main"

# open_dialog LABEL TITLE NAME: clicks the label's flat button, takes the
# dialog it opens as NAME and closes it.
open_dialog() {
    # shellcheck disable=SC2086 # the place is four words
    click "$main" $1
    dialog=$(find_window "$2") || fail "no window \"$2\""
    shoot "$3" "$dialog"
    close_dialog "$dialog"
}

# The tag editor opens with the caret blinking in its first box; four Tabs
# take the focus to the genre list, which has none.
open_tag_editor() {
    # shellcheck disable=SC2086 # the place is four words
    click "$main" $1
    dialog=$(find_window 'Edit Tag Information') || fail "no tag editor"
    for _ in 1 2 3 4; do
        press "$dialog" Tab
    done
    shoot "$2" "$dialog"
    close_dialog "$dialog"
}

open_dialog "$OPTIONS_LABEL" 'Display Options' display-options
open_dialog "$SETUP_LABEL" 'Tumblemix Setup' setup
open_dialog "$SAVE_LABEL" 'Save Playlist' save
open_dialog "$ABOUT_LABEL" 'About Tumblemix 2' about
# shellcheck disable=SC2086
click "$main" $PLAYLIST_ROW1
shoot main-playlist-row "$main"
open_tag_editor "$PLAYLIST_TAG_LABEL" tag-editor-playlist
# shellcheck disable=SC2086
click "$main" $FOLDER_ROW1
shoot main-folder-row "$main"
open_tag_editor "$FOLDER_TAG_LABEL" tag-editor-folder
stop_app

# ---- the player ----------------------------------------------------------------
# It plays the two songs of the playlist file (4 s at the songs' pace, with
# no sound) and is taken once it has stopped.

start_app "$BIN/winplay3" "$MUSIC/evening.m3u"
player=$(find_window WinPlay3) || fail "no player window"
sleep 6
shoot winplay3 "$player"
stop_app
