/*
 * Checks the five file name predicates against the same names, one boolean column per predicate.
 * Each row shows where they agree and where they differ on letter case, a missing dot and the song
 * or playlist ending. A second test gives the save check several endings at once.
 */
#include "core/FileNameRules.h"

#include <QTest>

using namespace tm2;
using namespace Qt::StringLiterals;

// The five name rules side by side: each row shows where they part.
class TestFileNameRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rulesPart_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("song");
        QTest::addColumn<bool>("listed");
        QTest::addColumn<bool>("gathered");
        QTest::addColumn<bool>("countedPlaylist");
        QTest::addColumn<bool>("offered"); // among the endings "m3u"

        QTest::newRow("song") << u"a.mp3"_s << true << true << true << false << false;
        QTest::newRow("song in capitals") << u"A.MP3"_s << true << true << true << false << false;
        // "mix.m3u" is left out of gathering while "mix.M3U" is gathered. The save offer matches
        // only the lowercase ending.
        QTest::newRow("playlist") << u"mix.m3u"_s << false << true << false << true << true;
        QTest::newRow("playlist in capitals")
            << u"mix.M3U"_s << false << true << true << true << false;
        QTest::newRow("mixed case ending")
            << u"mix.m3U"_s << false << true << true << true << false;
        QTest::newRow("song ending without a dot")
            << u"demomp3"_s << true << false << true << false << false;
        QTest::newRow("playlist ending without a dot")
            << u"demom3u"_s << false << false << false << true << true;
        QTest::newRow("other file") << u"notes.txt"_s << false << false << true << false << false;
        QTest::newRow("dot and ending only") << u".mp3"_s << true << true << true << false << false;
    }
    void rulesPart() {
        QFETCH(QString, name);
        QFETCH(bool, song);
        QFETCH(bool, listed);
        QFETCH(bool, gathered);
        QFETCH(bool, countedPlaylist);
        QFETCH(bool, offered);
        // The names are ASCII, so Latin-1 gives the same bytes. The bytes array must outlive raw,
        // which only views it.
        const QByteArray bytes = name.toLatin1();
        const std::string_view raw(bytes.constData(), size_t(bytes.size()));
        QCOMPARE(isSongFileName(name), song);
        QCOMPARE(isListedFileName(raw), listed);
        QCOMPARE(isGatheredFileName(raw), gathered);
        QCOMPARE(isCountedPlaylistName(name), countedPlaylist);
        QCOMPARE(isOfferedSaveName(name, {u"m3u"_s}), offered);
    }

    void saveOfferTakesAnyOfItsEndings() {
        const QStringList endings = {u"m3u"_s, u"txt"_s};
        QVERIFY(isOfferedSaveName(u"inventory.txt", endings));
        QVERIFY(isOfferedSaveName(u"mix.m3u", endings));
        // The save offer compares endings with their case, so capitals fail even for an ending it
        // offers.
        QVERIFY(!isOfferedSaveName(u"INVENTORY.TXT", endings));
        QVERIFY(!isOfferedSaveName(u"a.mp3", endings));
    }
};

QTEST_GUILESS_MAIN(TestFileNameRules)
#include "tst_filenamerules.moc"
