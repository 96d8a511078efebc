// The player's decoder on any bytes, most of them damaged or cut MP3 data:
// opening either fails with a reason or gives a sane format, decoding ends,
// and it never gives more samples than the frames in the file can hold.
#include "FuzzSupport.h"

#include "core/fs/PathCodec.h"
#include "winplay3/Mp3Decoder.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tm2;
    if (size < 2)
        return 0;
    // The first byte picks where a seek goes; the rest is the file.
    const unsigned seekAt = data[0];
    const QByteArray file(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    fuzz::Scratch& scratch = fuzz::Scratch::instance();
    FUZZ_CHECK(scratch.writeFile("song.mp3", file));

    winplay3::Mp3Decoder decoder;
    if (!decoder.open(pathFromBytes(scratch.path("song.mp3")))) {
        FUZZ_CHECK(!decoder.isOpen() && !decoder.errorText().isEmpty());
        scratch.clear();
        return 0;
    }
    FUZZ_CHECK(decoder.channels() == 2);
    FUZZ_CHECK(decoder.rate() >= 8000 && decoder.rate() <= 48000);
    // Every frame has a four-byte header and gives at most 1152 samples.
    const qint64 bound = 1152 * (file.size() / 4 + 1);
    FUZZ_CHECK(decoder.totalSamples() >= 0 && decoder.totalSamples() <= bound);

    if (seekAt % 4 == 0)
        decoder.seek(decoder.totalSamples() * (seekAt / 4) / 63);
    std::vector<unsigned char> buffer(decoder.blockSize());
    qint64 samples = 0;
    int reads = 0;
    for (;;) {
        std::size_t got = 0;
        const winplay3::Mp3Decoder::Read result = decoder.read(buffer.data(), buffer.size(), got);
        FUZZ_CHECK(got <= buffer.size() && got % 4 == 0);
        samples += qint64(got / 4);
        if (result != winplay3::Mp3Decoder::Read::Data)
            break;
        FUZZ_CHECK(++reads < 1'000'000);
    }
    FUZZ_CHECK(samples <= bound);
    FUZZ_CHECK(decoder.position() <= bound);
    decoder.close();
    scratch.clear();
    return 0;
}
