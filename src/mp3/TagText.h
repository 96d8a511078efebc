#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

namespace tm2 {

// Tag texts are 8-bit Windows-1252: Latin-1 plus 27 characters (curly quotes,
// dashes, the euro sign and a few letters) at bytes 0x80 to 0x9F. The five
// bytes the code page leaves unassigned keep their Latin-1 meaning, so every
// byte reads as one character and writes back as the same byte.

// One character per byte.
QString tagTextFromBytes(QByteArrayView bytes);

// The text composed (NFC) and then one byte per character; none when a
// character has no byte in the code page.
std::optional<QByteArray> tagTextToBytes(QStringView text);

// Whether the text, once composed, has a byte for every character.
bool tagTextCanHold(QStringView text);

} // namespace tm2
