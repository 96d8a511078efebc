/*
 * Converts file-name bytes to QString and back without loss: valid UTF-8 decodes to its
 * characters, and each byte that starts no valid sequence becomes the code unit 0xDC00 plus that
 * byte, which pathToBytes turns back into the byte. openPath and openPathFile open files through
 * these bytes, so a name that is not UTF-8 still reaches the system unchanged.
 */
#include "core/fs/PathCodec.h"

#include "core/fs/UniqueFd.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace tm2 {

namespace {

// Escaped bytes land at 0xDC80..0xDCFF, because only bytes 0x80..0xFF are escaped; valid decoding
// yields surrogates only in pairs, so these lone low surrogates cannot be mistaken for decoded
// text.
constexpr char16_t escapeBase = 0xDC00;
constexpr char16_t replacement = 0xFFFD;

bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// The length of the valid UTF-8 sequence at the start of `bytes` and its
// code point, or 0 when the first byte does not start one. The ranges are
// those of the Unicode standard's table of well-formed sequences, which
// rules out overlong forms, surrogates and code points above U+10FFFF.
qsizetype validSequence(QByteArrayView bytes, char32_t& codePoint) {
    const auto at = [&](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = at(0);
    qsizetype length = 0;
    // Only the second byte gets these narrowed bounds; every later byte needs just the 10xxxxxx
    // continuation form.
    unsigned char low = 0x80; // bounds of the second byte
    unsigned char high = 0xBF;
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0Fu;
        // E0 80 80 would be an overlong U+0000; with low at 0xA0, its second byte 0x80 is
        // rejected.
        if (lead == 0xE0)
            low = 0xA0; // overlong below U+0800
        else if (lead == 0xED)
            high = 0x9F; // U+D800..U+DFFF are surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07u;
        if (lead == 0xF0)
            low = 0x90; // overlong below U+10000
        else if (lead == 0xF4)
            high = 0x8F; // above U+10FFFF
    } else {
        return 0;
    }
    // A sequence cut short by the end of the bytes is invalid, so its lead byte is escaped and the
    // bytes after it are looked at again one by one.
    if (bytes.size() < length)
        return 0;
    if (at(1) < low || at(1) > high)
        return 0;
    for (qsizetype i = 1; i < length; ++i) {
        if (!isContinuation(at(i)))
            return 0;
        // For C3 A9, codePoint starts at 0x03 and becomes (0x03 << 6) | 0x29 = 0xE9, that is
        // U+00E9.
        codePoint = (codePoint << 6) | (at(i) & 0x3Fu);
    }
    return length;
}

// Callers pass only decoded pairs, BMP code units that are not surrogates, or U+FFFD, so c never
// exceeds U+10FFFF.
void appendUtf8(QByteArray& out, char32_t c) {
    const auto byte = [](char32_t value) { return static_cast<char>(value); };
    if (c < 0x80) {
        out += byte(c);
    } else if (c < 0x800) {
        out += byte(0xC0 | (c >> 6));
        out += byte(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += byte(0xE0 | (c >> 12));
        out += byte(0x80 | ((c >> 6) & 0x3F));
        out += byte(0x80 | (c & 0x3F));
    } else {
        out += byte(0xF0 | (c >> 18));
        out += byte(0x80 | ((c >> 12) & 0x3F));
        out += byte(0x80 | ((c >> 6) & 0x3F));
        out += byte(0x80 | (c & 0x3F));
    }
}

} // namespace

QString pathFromBytes(QByteArrayView bytes) {
    QString text;
    text.reserve(bytes.size());
    while (!bytes.isEmpty()) {
        char32_t codePoint = 0;
        const qsizetype length = validSequence(bytes, codePoint);
        if (length == 0) {
            // Only bytes 0x80..0xFF can fail to start a valid sequence.
            text += QChar(static_cast<char16_t>(escapeBase + static_cast<unsigned char>(bytes[0])));
            bytes = bytes.sliced(1);
            continue;
        }
        // Code points above U+FFFF need a UTF-16 pair: U+1F600 becomes D83D DE00.
        if (codePoint < 0x10000) {
            text += QChar(static_cast<char16_t>(codePoint));
        } else {
            text += QChar(QChar::highSurrogate(codePoint));
            text += QChar(QChar::lowSurrogate(codePoint));
        }
        bytes = bytes.sliced(length);
    }
    return text;
}

QByteArray pathToBytes(QStringView path) {
    QByteArray bytes;
    bytes.reserve(path.size());
    for (qsizetype i = 0; i < path.size(); ++i) {
        const char16_t c = path[i].unicode();
        // A proper pair is checked first and goes back to its four-byte form, so a low surrogate
        // that completes a pair is never read as an escaped byte.
        if (QChar::isHighSurrogate(c) && i + 1 < path.size() &&
            QChar::isLowSurrogate(path[i + 1].unicode())) {
            appendUtf8(bytes, QChar::surrogateToUcs4(c, path[i + 1].unicode()));
            ++i;
        } else if (isEscapedByte(c)) {
            // Subtracting the base restores the byte exactly: 0xDCFF gives back 0xFF.
            bytes += static_cast<char>(c - escapeBase);
        } else if (QChar::isSurrogate(c)) {
            // A lone surrogate that is no escaped byte cannot come from pathFromBytes and has no
            // UTF-8 form, so it is written as U+FFFD (EF BF BD).
            appendUtf8(bytes, replacement);
        } else {
            appendUtf8(bytes, c);
        }
    }
    return bytes;
}

// Arguments decode with the same escapes, so a non-UTF-8 file name given on the command line goes
// back to its own bytes when opened.
QStringList argumentsFromBytes(int argc, char** argv) {
    QStringList arguments;
    arguments.reserve(argc);
    for (int i = 0; i < argc; ++i)
        arguments.append(pathFromBytes(argv[i]));
    return arguments;
}

int openPath(QStringView path, int flags, unsigned mode) {
    const QByteArray name = pathToBytes(path);
    // The system would take the name up to a NUL, which names another file.
    if (name.contains('\0')) {
        errno = ENOENT;
        return -1;
    }
    // O_CLOEXEC is added to every open; release() hands the descriptor to the caller, who must
    // close it.
    return openRetrying(AT_FDCWD, name.constData(), flags | O_CLOEXEC, mode).release();
}

bool openPathFile(QFile& file, QStringView path, QIODevice::OpenMode mode) {
    int flags = O_RDONLY;
    // ReadWrite is both the ReadOnly and WriteOnly bits, so it must be tested before WriteOnly
    // alone.
    if (mode.testFlag(QIODevice::ReadWrite))
        flags = O_RDWR;
    else if (mode.testFlag(QIODevice::WriteOnly))
        flags = O_WRONLY;
    if (mode.testFlag(QIODevice::WriteOnly)) {
        flags |= O_CREAT;
        if (mode.testFlag(QIODevice::Append))
            flags |= O_APPEND;
        else if (mode.testFlag(QIODevice::Truncate) || !mode.testFlag(QIODevice::ReadOnly))
            flags |= O_TRUNC;
    }
    const int fd = openPath(path, flags, 0666);
    if (fd < 0)
        return false;
    // QFile takes no ownership when it fails to adopt the descriptor, so it is closed here.
    if (!file.open(fd, mode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

} // namespace tm2
