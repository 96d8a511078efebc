// Tag writing and wiping on a song file made of the input: the audio before
// the tag never changes, a written tag reads back, a wiped one is gone.
#include "FuzzSupport.h"

#include "core/fs/PathCodec.h"
#include "mp3/Id3v1Tag.h"
#include "mp3/TagText.h"
#include "mp3/TagWriter.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstring>

namespace {

using namespace tm2;

// Tag texts in three shapes: code page bytes, UTF-8 (which may hold
// characters the code page lacks) and raw UTF-16.
QString anyText(FuzzedDataProvider& in) {
    const std::string bytes = in.ConsumeRandomLengthString(40);
    switch (in.ConsumeIntegralInRange(0, 2)) {
    case 0:
        return tagTextFromBytes(QByteArray::fromStdString(bytes));
    case 1:
        return QString::fromStdString(bytes);
    default: {
        QString units(qsizetype(bytes.size() / 2), Qt::Uninitialized);
        std::memcpy(units.data(), bytes.data(), bytes.size() / 2 * 2);
        return units;
    }
    }
}

bool hasMarker(const QByteArray& file) {
    return file.size() >= 129 && file.sliced(file.size() - 128).startsWith("TAG");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    TagTexts texts;
    texts.title = anyText(in);
    texts.artist = anyText(in);
    texts.album = anyText(in);
    texts.year = anyText(in);
    texts.comment = anyText(in);
    const int genre = in.ConsumeIntegralInRange(-2, 46);
    const QByteArray before = QByteArray::fromStdString(in.ConsumeRemainingBytesAsString());

    fuzz::Scratch& scratch = fuzz::Scratch::instance();
    FUZZ_CHECK(scratch.writeFile("song.mp3", before));
    const QByteArray name = scratch.path("song.mp3");
    const QString path = pathFromBytes(name);

    const std::optional<QByteArray> body = tagBody(texts, genre);
    if (body) {
        FUZZ_CHECK(body->size() == 125);
        FUZZ_CHECK(static_cast<unsigned char>(body->back()) ==
                   (genre >= 0 && genre < 44 ? genre : 0));
    }
    fuzz::RecordingHost host;
    WriteTag(path, texts, genre, host);
    const QByteArray written = fuzz::readWholeFile(name);
    if (!body || before.size() < 129) {
        FUZZ_CHECK(written == before);
        FUZZ_CHECK(host.messages.size() == 1);
    } else {
        FUZZ_CHECK(host.messages.isEmpty());
        // A block in place is rewritten after its marker; else one is appended.
        const QByteArray audio = hasMarker(before) ? before.chopped(125) : before + "TAG";
        FUZZ_CHECK(written == audio + *body);
        // The reader takes a tag only from a file longer than 129 bytes; a
        // 129-byte file with its marker at offset 1 is rewritten all the same.
        const std::optional<Id3v1Tag> tag = parseId3v1Tag(readSongFile(path));
        FUZZ_CHECK(tag.has_value() == (written.size() > 129));
        if (tag) {
            FUZZ_CHECK(tag->genre == static_cast<unsigned char>(body->back()));
            const std::optional<QByteArray> title = tagTextToBytes(tag->title);
            FUZZ_CHECK(title && body->startsWith(*title));
        }
    }

    // Wiping blanks the block from its marker on, up to the last three bytes.
    host.messages.clear();
    WipeTag(path, host);
    const QByteArray wiped = fuzz::readWholeFile(name);
    if (written.size() < 129) {
        FUZZ_CHECK(wiped == written && host.messages.size() == 1);
    } else if (!hasMarker(written)) {
        FUZZ_CHECK(wiped == written && host.messages.isEmpty());
    } else {
        FUZZ_CHECK(host.messages.isEmpty());
        FUZZ_CHECK(wiped == written.chopped(128) + QByteArray(125, ' ') + written.last(3));
        FUZZ_CHECK(!parseId3v1Tag(readSongFile(path)));
    }
    scratch.clear();
    return 0;
}
