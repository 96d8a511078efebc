/*
 * Tests the path codec that turns file name bytes into a QString and back without loss. Valid
 * UTF-8 decodes as Qt decodes it. Each byte outside a valid sequence becomes one character, U+DC00
 * plus the byte; isEscapedByte recognizes it and pathToBytes writes it back as that byte. Fixed
 * rows cover each kind of bad sequence and a seeded random run covers the rest. The last tests
 * check how lone surrogates are written and that a file can be opened by its raw bytes.
 */
#include "core/fs/PathCodec.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace tm2;

namespace {

// Builds the expected text for bytes that decode as escapes; for example, 0xE9 becomes U+DCE9.
QString escapes(std::initializer_list<unsigned char> bytes) {
    QString text;
    for (unsigned char byte : bytes)
        text += QChar(static_cast<char16_t>(0xDC00 + byte));
    return text;
}

} // namespace

class PathCodecTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void decodesAndRoundTrips_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        const auto u = [](const char16_t* s) { return QString::fromUtf16(s); };
        QTest::newRow("empty") << QByteArray() << QString();
        QTest::newRow("ascii") << QByteArray("/music/a b.mp3") << u(u"/music/a b.mp3");
        // A NUL byte is kept as U+0000 rather than ending the text.
        QTest::newRow("nul byte") << QByteArray("a\0b", 3) << u(u"a") + QChar(0) + u(u"b");
        QTest::newRow("latin-1 byte")
            << QByteArray("caf\xE9.mp3") << u(u"caf") + escapes({0xE9}) + u(u".mp3");
        QTest::newRow("utf-8 two bytes") << QByteArray("caf\xC3\xA9") << u(u"café");
        QTest::newRow("utf-8 three bytes") << QByteArray("\xE2\x82\xAC") << u(u"€");
        QTest::newRow("utf-8 four bytes") << QByteArray("\xF0\x9F\x8E\xB5") << u(u"🎵");
        QTest::newRow("highest code point") << QByteArray("\xF4\x8F\xBF\xBF") << u(u"\U0010FFFF");
        QTest::newRow("lone continuation")
            << QByteArray("a\x80z") << u(u"a") + escapes({0x80}) + u(u"z");
        QTest::newRow("continuations after valid")
            << QByteArray("\xC3\xA9\xA9") << u(u"é") + escapes({0xA9});
        QTest::newRow("truncated two-byte at end")
            << QByteArray("x\xC3") << u(u"x") + escapes({0xC3});
        QTest::newRow("truncated three-byte")
            << QByteArray("\xE2\x82z") << escapes({0xE2, 0x82}) + u(u"z");
        QTest::newRow("truncated four-byte")
            << QByteArray("\xF0\x9F\x8E") << escapes({0xF0, 0x9F, 0x8E});
        QTest::newRow("lead then valid char")
            << QByteArray("\xE2\xC3\xA9") << escapes({0xE2}) + u(u"é");
        QTest::newRow("overlong slash") << QByteArray("\xC0\xAF") << escapes({0xC0, 0xAF});
        // Overlong forms, encoded surrogates, code points above U+10FFFF and five-byte leads are
        // all refused byte by byte. No character is ever reached through a second spelling.
        QTest::newRow("overlong three-byte")
            << QByteArray("\xE0\x80\xAF") << escapes({0xE0, 0x80, 0xAF});
        QTest::newRow("overlong four-byte")
            << QByteArray("\xF0\x80\x80\xAF") << escapes({0xF0, 0x80, 0x80, 0xAF});
        QTest::newRow("encoded high surrogate")
            << QByteArray("\xED\xA0\x80") << escapes({0xED, 0xA0, 0x80});
        // Bytes that spell a code point in the escape range are escaped as well. An escape
        // character in the text therefore always stands for one raw byte.
        QTest::newRow("encoded escape itself")
            << QByteArray("\xED\xB3\xA9") << escapes({0xED, 0xB3, 0xA9});
        QTest::newRow("above U+10FFFF")
            << QByteArray("\xF4\x90\x80\x80") << escapes({0xF4, 0x90, 0x80, 0x80});
        QTest::newRow("five-byte lead")
            << QByteArray("\xF8\x88\x80\x80\x80") << escapes({0xF8, 0x88, 0x80, 0x80, 0x80});
        QTest::newRow("fe ff") << QByteArray("\xFE\xFF") << escapes({0xFE, 0xFF});
        // Built by hand: fromUtf16 would take the mark for a byte order. Unlike
        // fromUtf8, which drops a leading mark, the path keeps its bytes.
        QTest::newRow("byte order mark kept")
            << QByteArray("\xEF\xBB\xBFx") << QChar(0xFEFF) + QStringLiteral("x");
    }
    void decodesAndRoundTrips() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(pathFromBytes(bytes), text);
        QCOMPARE(pathToBytes(text), bytes);
        // fromUtf8 serves as a reference only for valid UTF-8, and it drops a leading byte order
        // mark. Rows outside that are checked by the round trip alone.
        if (QByteArrayView(bytes).isValidUtf8() && !bytes.startsWith("\xEF\xBB\xBF"))
            QCOMPARE(text, QString::fromUtf8(bytes));
    }

    void everyHighByteAloneRoundTrips() {
        for (int byte = 0x80; byte <= 0xFF; ++byte) {
            const QByteArray bytes = QByteArray("/x") + char(byte) + QByteArray(".mp3");
            const QString text = pathFromBytes(bytes);
            // "/x" gives two characters, the byte one and ".mp3" four, which makes 7. So each lone
            // high byte decodes to exactly one character at index 2, since no byte followed by "."
            // completes a sequence.
            QCOMPARE(text.size(), 7);
            QVERIFY(isEscapedByte(text[2].unicode()));
            QCOMPARE(pathToBytes(text), bytes);
        }
    }

    // Random byte strings round-trip; random valid UTF-8 decodes as Qt decodes it.
    void randomStringsRoundTrip() {
        // The fixed seed makes every run draw the same strings, so a failure repeats. The alphabet
        // below is given with its length because it holds a NUL, which would end a plain C string.
        QRandomGenerator random(20261213);
        // Bytes biased towards the ones that build and break multi-byte sequences.
        const QByteArray alphabet("a/.\x00\x7F\x80\x8F\x9F\xA0\xBF\xC0\xC1\xC2\xDF\xE0\xED\xEF"
                                  "\xF0\xF4\xF5\xFF",
                                  21);
        for (int round = 0; round < 20000; ++round) {
            // Lengths run from 1 to 23 bytes.
            QByteArray bytes(random.bounded(1, 24), Qt::Uninitialized);
            // Even rounds draw from the biased alphabet, odd rounds from all 256 byte values.
            const bool biased = round % 2 == 0;
            for (char& byte : bytes)
                byte = biased ? alphabet[random.bounded(int(alphabet.size()))]
                              : static_cast<char>(random.bounded(256));
            const QString text = pathFromBytes(bytes);
            QCOMPARE(pathToBytes(text), bytes);
            // Bytes that fail the check must show up as at least one escape character in the text.
            if (QByteArrayView(bytes).isValidUtf8() && !bytes.startsWith("\xEF\xBB\xBF"))
                QCOMPARE(text, QString::fromUtf8(bytes));
            else
                QVERIFY(std::any_of(text.cbegin(), text.cend(),
                                    [](QChar c) { return isEscapedByte(c.unicode()); }));
        }
        for (int round = 0; round < 5000; ++round) {
            QString valid;
            for (int i = random.bounded(1, 12); i > 0; --i) {
                // Draws any code point from 0 to U+10FFFF.
                char32_t c = random.bounded(0x110000u);
                // Surrogates cannot appear in valid UTF-8, so they are moved to U+E000 to keep the
                // string valid.
                if (c >= 0xD800 && c <= 0xDFFF)
                    c = 0xE000;
                valid += QString::fromUcs4(&c, 1);
            }
            const QByteArray bytes = valid.toUtf8();
            // Valid text must decode exactly as Qt decodes it, and encode back exactly as toUtf8
            // encodes it.
            QCOMPARE(pathFromBytes(bytes), QString::fromUtf8(bytes));
            QCOMPARE(pathToBytes(valid), bytes);
        }
    }

    // Lone surrogates outside the escape range cannot be written as they are;
    // they are written as U+FFFD (toUtf8 writes "?", a real file name character).
    void writesLoneSurrogates_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        // These three bytes are the UTF-8 form of U+FFFD, which each unwritable surrogate becomes.
        const QByteArray fffd("\xEF\xBF\xBD");
        QTest::newRow("lone high") << QString(QChar(0xD800)) << fffd;
        QTest::newRow("high at end") << QStringLiteral("a") + QChar(0xDBFF) << "a" + fffd;
        // A high surrogate and a low one in the escape range form a pair, a
        // real character (U+1F0E9), as the bytes of that character decode.
        QTest::newRow("pair with an escape-range low half")
            << QChar(0xD83C) + QString(QChar(0xDCE9)) << QByteArray("\xF0\x9F\x83\xA9");
        // Escapes lie in U+DC80 to U+DCFF, one for each byte 0x80 to 0xFF. Low surrogates just
        // outside that range are not escapes and are written as U+FFFD.
        QTest::newRow("low below escapes") << QString(QChar(0xDC7F)) << fffd;
        QTest::newRow("low above escapes") << QString(QChar(0xDD00)) << fffd;
        // Two high surrogates in a row do not pair, so each is replaced on its own.
        QTest::newRow("two highs") << QString(QChar(0xD83C)) + QChar(0xD83C) << fffd + fffd;
    }
    void writesLoneSurrogates() {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(pathToBytes(text), bytes);
    }

    void opensFilesByTheirBytes() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // encodeName gives the temporary folder's own bytes, and a raw 0xE9 byte that is not UTF-8
        // is appended after them.
        const QByteArray name = QFile::encodeName(dir.path()) + "/caf\xE9.mp3";
        const QString path = pathFromBytes(name);

        QFile writer;
        // The file is created under the raw bytes that pathToBytes gives for the path.
        QVERIFY(openPathFile(writer, path, QIODevice::WriteOnly));
        QCOMPARE(writer.write("song"), 4);
        writer.close();

        // The file exists under the byte name, not under a locale-encoded one.
        QVERIFY(!QFile::exists(path));
        QFile reader;
        QVERIFY(openPathFile(reader, path, QIODevice::ReadOnly));
        QCOMPARE(reader.readAll(), QByteArray("song"));
        QFile missing;
        QVERIFY(!openPathFile(missing, path + QLatin1Char('x'), QIODevice::ReadOnly));
        // A NUL inside the name makes the open fail. It does not open the existing file named by
        // the part before the NUL.
        QVERIFY(!openPathFile(missing, path + QChar(0) + QLatin1Char('x'), QIODevice::ReadOnly));
        // QTemporaryDir removes by locale-encoded names and would miss it.
        QCOMPARE(::unlink(name.constData()), 0);
    }
};

QTEST_GUILESS_MAIN(PathCodecTest)
#include "tst_pathcodec.moc"
