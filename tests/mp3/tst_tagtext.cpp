/*
 * Checks the conversion between tag bytes and text, where each byte stands for exactly one
 * character. Reading never fails and writing gives back the same bytes. Writing composes
 * decomposed accents before looking up a byte. A text holding any character without a byte yields
 * no bytes at all, and tagTextCanHold agrees with that. Empty bytes and empty text map to each
 * other.
 */
#include "mp3/TagText.h"

#include <QTest>

using namespace tm2;
using namespace Qt::StringLiterals;

class TestTagText : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Every byte reads as one character and writes back as itself.
    void everyByteRoundTrips() {
        QByteArray all(256, '\0');
        for (int i = 0; i < 256; ++i)
            all[i] = char(i);
        const QString text = tagTextFromBytes(all);
        QCOMPARE(text.size(), 256);
        // value_or turns a failed conversion into a visible mismatch instead of dereferencing an
        // empty optional.
        QCOMPARE(tagTextToBytes(text).value_or("<none>"), all);
    }

    void bytesAsCharacters_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("ASCII") << QByteArray("Abc 1!") << u"Abc 1!"_s;
        QTest::newRow("Latin-1 above 0x9F")
            << QByteArray("\xA0\xE9\xFF") << u"\u00a0\u00e9\u00ff"_s;
        QTest::newRow("euro, quotes, dashes, ellipsis")
            << QByteArray("\x80\x91\x92\x93\x94\x96\x97\x85")
            << u"\u20ac\u2018\u2019\u201c\u201d\u2013\u2014\u2026"_s;
        QTest::newRow("letters at 0x8A-0x9F")
            << QByteArray("\x8A\x8C\x8E\x9A\x9C\x9E\x9F\x83")
            << u"\u0160\u0152\u017d\u0161\u0153\u017e\u0178\u0192"_s;
        QTest::newRow("trade mark, bullet, daggers, per mille")
            << QByteArray("\x99\x95\x86\x87\x89\x88\x98\x82\x84\x8B\x9B")
            << u"\u2122\u2022\u2020\u2021\u2030\u02c6\u02dc\u201a\u201e\u2039\u203a"_s;
        // Each of these bytes reads as the Unicode character of the same number and writes back
        // unchanged.
        QTest::newRow("the five unassigned bytes keep Latin-1")
            << QByteArray("\x81\x8D\x8F\x90\x9D") << u"\u0081\u008d\u008f\u0090\u009d"_s;
    }
    void bytesAsCharacters() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(tagTextFromBytes(bytes), text);
        QCOMPARE(tagTextToBytes(text).value_or("<none>"), bytes);
        QVERIFY(tagTextCanHold(text));
    }

    void writingComposesFirst_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        // Each text reaches one byte only after the base letter and its combining mark are joined
        // into one composed character.
        QTest::newRow("e and a combining acute") << u"Cafe\u0301"_s << QByteArray("Caf\xE9");
        QTest::newRow("S and a combining caron") << u"S\u030C"_s << QByteArray("\x8A");
        QTest::newRow("angstrom sign") << u"\u212B"_s << QByteArray("\xC5");
    }
    void writingComposesFirst() {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(tagTextToBytes(text).value_or("<none>"), bytes);
    }

    void charactersWithoutAByte_data() {
        QTest::addColumn<QString>("text");
        // U+0080 has no byte, because byte 0x80 already reads as the euro sign in the row above.
        QTest::newRow("a Latin-1 control the code page gave away") << u"a\u0080b"_s;
        QTest::newRow("c with caron, no composed byte") << u"c\u030C"_s;
        QTest::newRow("a lone combining accent") << u"\u0301"_s;
        QTest::newRow("Greek") << u"\u03a9"_s;
        QTest::newRow("beyond the basic plane") << u"\U0001F3B5"_s;
    }
    void charactersWithoutAByte() {
        QFETCH(QString, text);
        QVERIFY(!tagTextToBytes(text));
        QVERIFY(!tagTextCanHold(text));
    }

    void emptyText() {
        QCOMPARE(tagTextFromBytes({}), QString());
        const std::optional<QByteArray> bytes = tagTextToBytes(QString());
        // An empty text gives an engaged but empty result: nothing to write, as opposed to the
        // empty optional that means the text cannot be held.
        QVERIFY(bytes);
        QVERIFY(bytes->isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestTagText)
#include "tst_tagtext.moc"
