// The player's playlist reader: every line that is not a comment gives a
// song or a note, never both, and songs are readable files; its lines split
// as the main program splits playlist files.
#include "FuzzSupport.h"

#include "core/TextLines.h"
#include "core/fs/PathCodec.h"
#include "winplay3/PlayerList.h"

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void makeFolderOnce() {
    static bool made = false;
    if (made)
        return;
    tm2::fuzz::Scratch& scratch = tm2::fuzz::Scratch::instance();
    // Short names the input can spell: a song, an empty file, a pipe, a
    // folder, a link and a name with a Latin-1 byte.
    FUZZ_CHECK(scratch.writeFile("a", QByteArray(200, 'a')));
    FUZZ_CHECK(scratch.writeFile("e", QByteArray()));
    FUZZ_CHECK(scratch.makeFifo("p"));
    FUZZ_CHECK(scratch.makeFolder("d"));
    FUZZ_CHECK(scratch.makeLink("l", "a"));
    FUZZ_CHECK(scratch.writeFile("\xE9", QByteArray(10, 'x')));
    FUZZ_CHECK(scratch.writeFile("d/b", QByteArray(10, 'b')));
    made = true;
}

bool isReadableFile(const QByteArray& name) {
    struct stat info;
    return !name.contains('\0') && ::stat(name.constData(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(name.constData(), R_OK) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tm2;
    makeFolderOnce();
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    const QByteArray folder = fuzz::Scratch::instance().folder();

    const QList<QByteArray> lines = winplay3::splitPlaylistLines(text);
    FUZZ_CHECK(lines == splitPlaylistLines(text));
    for (const QByteArray& line : lines)
        FUZZ_CHECK(!line.contains('\r') && !line.contains('\n'));

    const winplay3::PlayerList list = winplay3::readM3u(text, folder);
    const QByteArrayView body =
        text.startsWith("\xEF\xBB\xBF") ? QByteArrayView(text).sliced(3) : QByteArrayView(text);
    qsizetype counted = 0;
    QStringList expected;
    for (const QByteArray& line : winplay3::splitPlaylistLines(body)) {
        if (line.startsWith('#'))
            continue;
        ++counted;
        const QByteArray name = line.startsWith('/') ? line : folder + '/' + line;
        if (!line.isEmpty() && isReadableFile(name))
            expected.append(pathFromBytes(name));
    }
    FUZZ_CHECK(list.songs == expected);
    FUZZ_CHECK(list.songs.size() + list.notes.size() == counted);
    for (const QString& note : list.notes)
        FUZZ_CHECK(!note.isEmpty() && !std::any_of(note.begin(), note.end(), [](QChar c) {
            return isEscapedByte(c.unicode());
        }));
    return 0;
}
