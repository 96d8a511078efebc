#!/bin/sh
# Makes the fuzz targets' seed corpora under fuzz/corpus/<target>/: small
# files of each shape the readers meet. Run it again after changing a seed;
# the MP3 seeds need lame (its warning about raw input read through
# libsndfile is silenced).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
out="$root/fuzz/corpus"
export LC_ALL=C
rm -rf "$out"
seed() { # seed TARGET NAME: stdin becomes the seed file
    mkdir -p "$out/$1"
    cat >"$out/$1/$2"
}

# File names: ASCII, Latin-1, UTF-8, a 4-byte character, an encoded
# surrogate, an overlong form, a byte order mark, a cut sequence.
printf '/home/me/Music/a.mp3' | seed fuzz_path_codec ascii
printf 'caf\351.mp3' | seed fuzz_path_codec latin1
printf 'caf\303\251.mp3' | seed fuzz_path_codec utf8
printf '\360\237\216\265 \364\217\277\277' | seed fuzz_path_codec four-byte
printf '\355\240\200\355\260\200' | seed fuzz_path_codec surrogates
printf '\300\257\340\200\257' | seed fuzz_path_codec overlong
printf '\357\273\277bom' | seed fuzz_path_codec bom
printf 'x\342\202' | seed fuzz_path_codec cut

for text in ' 12' '-3.5' '1e5' '1 2 3' '.5E-3x' '+ 7 . 25e 2' '1e999' '0.1' '&H10' \
    '123456789012345678901'; do
    name=$(printf '%s' "$text" | od -An -tx1 | tr -d ' \n')
    printf '%s' "$text" | seed fuzz_number_text "$name"
done
printf '\000\000\000\000\000\000\360\077' | seed fuzz_number_text double-one
printf '\001\000\000\000\000\000\000\000' | seed fuzz_number_text denormal

settings() { # settings EOL
    eol=$1
    for line in '[Winplay3]' 'Path = /opt/winplay3/winplay3.exe' ' ' '[Options]' \
        'Remember List = 1' 'Auto Minimize = 0' 'Auto Clear = 0' 'Hide Paths = 1' \
        'Dos Lists = 0' 'Always On Top = 2' 'Player Icon = 1' ' ' '[Window position]' \
        'Window Top = 1200' 'Window Left = 2400.5' ' ' '[Display Options]' 'Artist = 1' \
        'Year = 0' 'Album = 1' 'Genre = 1' 'Time = 0' ' ' '[Last Path]' \
        'Last Path = /home/me/Music' ' ' '[Last Playlist]' '/home/me/Music/a.mp3' \
        "$(printf '/home/me/caf\351.mp3')"; do
        printf '%s%b' "$line" "$eol"
    done
}
settings '\r\n' | seed fuzz_settings_file crlf
settings '\n' | seed fuzz_settings_file lf
settings '\r\n' | sed 's/Hide Paths = 1/Hide Paths = 3/' | seed fuzz_settings_file damaged
settings '\r\n' | head -c 300 | seed fuzz_settings_file cut

# Song files: a tag block at the end, none, the shortest with a tag, and
# MPEG headers of a few bitrates.
tag() { # tag TITLE ARTIST GENRE-OCTAL: a 128-byte block
    printf "TAG%-30s%-30s%-30s%-4s%-30s\\$3" "$1" "$2" "Album" "1999" "comment"
}
{ printf '\377\373\220\000'; head -c 300 /dev/zero; tag 'Title' 'Artist' '021'; } |
    seed fuzz_id3v1 tagged
{ printf '\377\363\140\000'; head -c 3000 /dev/zero; } | seed fuzz_id3v1 untagged
{ printf 'x'; tag 'Short' '' '377'; } | seed fuzz_id3v1 shortest
{ printf '\377\362\200\000'; head -c 200 /dev/zero; printf 'TAG'; head -c 125 /dev/zero; } |
    seed fuzz_id3v1 nul-fields

printf 'Title\000Artist\000\000\0001999' | seed fuzz_display_stats texts
printf '/music/a.mp3\001\002\003\004\005\006\007\010' | seed fuzz_display_stats path
printf 'a.mp3\r\nb.mp3\n#c\r' | seed fuzz_display_stats list

printf 'caf\351\000\001\002\003\004\005\006\007' | seed fuzz_m3u_import latin1
printf 'song-name.mp3\000\005\004\003\002\001\000\005\004' | seed fuzz_m3u_import mixed
printf '../cwd/s-x\000\001\001\001\002\002\002\003\003\003\004\004\004' |
    seed fuzz_m3u_import relative

{ printf 'T\342\202\254tle'; head -c 20 /dev/zero; printf '\377\373\220\000';
    head -c 300 /dev/zero; tag 'Old' 'Old' '001'; } | seed fuzz_tag_writer tagged
{ printf 'caf\303\251'; head -c 400 /dev/zero; } | seed fuzz_tag_writer untagged

printf 'a\r\nl\nd\rp\n#EXTM3U\n\n\351\r\nd/b\r\n/etc/hostname' | seed fuzz_player_list mixed
printf '\357\273\277#EXTM3U\r\n#EXTINF:1,x\r\na\r\n' | seed fuzz_player_list bom
printf 'missing\r\n../missing\r\ne\r\n' | seed fuzz_player_list missing

# A short generated tone (a square wave), encoded at two rates, cut and tagged.
if command -v lame >/dev/null; then
    work=$(mktemp -d)
    awk 'BEGIN { for (i = 0; i < 4000; i++) { v = (int(i / 20) % 2) ? 64 : 192;
                 printf "%c%c", 0, v } }' >"$work/tone.raw"
    lame --quiet -r -s 8 --bitwidth 16 --signed --little-endian -m m -b 8 \
        "$work/tone.raw" "$work/low.mp3" 2>/dev/null
    lame --quiet -r -s 44.1 --bitwidth 16 --signed --little-endian -m m -b 128 \
        "$work/tone.raw" "$work/high.mp3" 2>/dev/null
    { printf '\000'; cat "$work/low.mp3"; } | seed fuzz_decoder low
    { printf '\004'; cat "$work/high.mp3"; } | seed fuzz_decoder high
    { printf '\010'; head -c 700 "$work/high.mp3"; } | seed fuzz_decoder cut
    { printf '\001'; cat "$work/low.mp3"; tag 'Tone' 'Fuzz' '000'; } | seed fuzz_decoder tagged
    rm -rf "$work"
fi
printf '\000\377\373\220\000' | seed fuzz_decoder header-only

# ID3v2 tags of each version, every text encoding, unsynchronisation,
# compressed and oversized frames, each followed by two frames of audio.
id3work=$(mktemp -d)
be32() {
    n=$1
    printf "$(printf '\\%03o\\%03o\\%03o\\%03o' $((n >> 24 & 255)) $((n >> 16 & 255)) \
        $((n >> 8 & 255)) $((n & 255)))"
}
syncsafe() {
    n=$1
    printf "$(printf '\\%03o\\%03o\\%03o\\%03o' $((n >> 21 & 127)) $((n >> 14 & 127)) \
        $((n >> 7 & 127)) $((n & 127)))"
}
frame() { # frame ID FLAGS SIZE-WRITER: stdin is the frame's data
    cat >"$id3work/data"
    printf '%s' "$1"
    $3 "$(wc -c <"$id3work/data")"
    printf "$2"
    cat "$id3work/data"
}
id3v2() { # id3v2 VERSION FLAGS: stdin is the frames
    cat >"$id3work/frames"
    printf "ID3\\$1\\000\\$2"
    syncsafe "$(wc -c <"$id3work/frames")"
    cat "$id3work/frames"
    for _ in 1 2; do
        printf '\377\373\220\144'
        head -c 413 /dev/zero
    done
}
{
    printf '\000Title' | frame TIT2 '\000\000' be32
    printf '\000Artist' | frame TPE1 '\000\000' be32
    printf '\0001999' | frame TYER '\000\000' be32
    printf '\000eng\000Said' | frame COMM '\000\000' be32
    printf '\000(17)' | frame TCON '\000\000' be32
} | id3v2 003 000 | seed fuzz_id3v2 latin1-v23
{
    printf '\001\377\376T\000\351\000\003&' | frame TIT2 '\000\000' be32
    printf '\001\377\376\000\330' | frame TPE1 '\000\000' be32
} | id3v2 003 000 | seed fuzz_id3v2 utf16-v23
{
    printf '\002\000T\000\351' | frame TIT2 '\000\000' syncsafe
    printf '\003T\303\251\000Second\033' | frame TPE1 '\000\000' syncsafe
    printf '\0032021-05' | frame TDRC '\000\000' syncsafe
    printf '\003Shoegaze' | frame TCON '\000\000' syncsafe
} | id3v2 004 000 | seed fuzz_id3v2 utf16be-utf8-v24
printf '\000A\377\000\340B' | frame TIT2 '\000\000' be32 | id3v2 003 200 |
    seed fuzz_id3v2 unsynchronised
{
    be32 17
    printf '\170\234\143\160\316\317\055\050\112\055\056\116\115\121\050\311\054\311\111\005'
    printf '\000\065\305\006\130'
} | frame TIT2 '\000\200' be32 | id3v2 003 000 | seed fuzz_id3v2 compressed-v23
{
    syncsafe 17
    printf '\170\234\143\160\316\317\055\050\112\055\056\116\115\121\050\311\054\311\111\005'
    printf '\000\065\305\006\130'
} | frame TIT2 '\000\011' syncsafe | id3v2 004 000 | seed fuzz_id3v2 compressed-v24
{
    printf 'TIT2'
    be32 100000
    printf '\000\000\000x'
} | id3v2 003 000 | seed fuzz_id3v2 oversized-frame
printf 'TT2\000\000\004\000Two' | id3v2 002 000 | seed fuzz_id3v2 v22
rm -rf "$id3work"
