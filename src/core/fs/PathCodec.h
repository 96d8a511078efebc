#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <QStringView>

class QFile;

namespace tm2 {

// File names are bytes; this codec turns them into text and back without
// losing any. Valid UTF-8 decodes as QString::fromUtf8 decodes it, except
// that a leading byte order mark is kept as U+FEFF (fromUtf8 drops it). Every
// byte that is not part of a valid UTF-8 sequence (a Latin-1 byte, a lone
// continuation byte, a truncated or overlong sequence, an encoded surrogate,
// a code point above U+10FFFF) becomes the lone surrogate U+DC00 + byte, in
// the range U+DC80..U+DCFF, and encodes back to that same byte. So
// pathToBytes(pathFromBytes(b)) == b for every byte string b.
//
// Encoding writes every character as UTF-8. A surrogate pair is the one
// character it stands for, also when its low half lies in U+DC80..U+DCFF
// (decoding makes such pairs only from 4-byte sequences). A lone surrogate
// is no character and cannot come from typed text: one in U+DC80..U+DCFF is
// taken for an escaped byte and written as that byte; any other (U+D800..
// U+DBFF without its pair, U+DC00..U+DC7F, U+DD00..U+DFFF) is written as
// U+FFFD. (QString::toUtf8 writes "?" there, a valid file name character
// that would name another file.) Escapes that together spell valid UTF-8
// (U+DCC3 U+DCA9) encode to those bytes and decode as the character they
// spell; only hand-built text holds such runs.
QString pathFromBytes(QByteArrayView bytes);
QByteArray pathToBytes(QStringView path);

// A program's arguments as text, each through pathFromBytes, so that file
// names keep their bytes (QCoreApplication::arguments() decodes them with
// the locale).
QStringList argumentsFromBytes(int argc, char** argv);

// Whether a character is an escaped byte of pathFromBytes.
constexpr bool isEscapedByte(char16_t c) {
    return c >= 0xDC80 && c <= 0xDCFF;
}

// Opens `file` on the file `path` names, by its bytes (QFile alone would
// encode the name with the locale and turn escaped bytes into "?").
// Calling file.fileName() afterwards gives nothing useful.
bool openPathFile(QFile& file, QStringView path, QIODevice::OpenMode mode);

// The POSIX open() of `path` by its bytes, going on after interruptions
// and taking paths of any length (openRetrying); O_CLOEXEC is added. -1
// with errno set on failure.
int openPath(QStringView path, int flags, unsigned mode = 0);

} // namespace tm2
