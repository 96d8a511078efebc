// File name bytes survive the trip through text, and valid UTF-8 reads as
// Qt reads it.
#include "FuzzSupport.h"

#include "core/fs/PathCodec.h"

#include <QStringDecoder>

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tm2;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    const QString text = pathFromBytes(bytes);
    FUZZ_CHECK(pathToBytes(text) == bytes);

    QStringDecoder strict(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString qtText = strict.decode(bytes);
    if (!strict.hasError()) {
        // Qt drops a leading byte order mark; the codec keeps it.
        const bool bom = bytes.startsWith("\xEF\xBB\xBF");
        FUZZ_CHECK(text == (bom ? QChar(0xFEFF) + qtText : qtText));
    }

    // The same bytes read as UTF-16 text: any text at all encodes to bytes
    // that decode and encode again unchanged.
    QString units(qsizetype(size / 2), Qt::Uninitialized);
    std::memcpy(units.data(), data, size / 2 * 2);
    const QByteArray encoded = pathToBytes(units);
    FUZZ_CHECK(pathToBytes(pathFromBytes(encoded)) == encoded);
    // Text without lone surrogates is written as Qt writes it.
    const bool wellFormed = QStringView(units).isValidUtf16();
    if (wellFormed)
        FUZZ_CHECK(encoded == units.toUtf8());
    return 0;
}
