/*
 * Checks how a row's genre, given as a numeric code string or as a genre name, maps to an index in
 * the tag editor's genre choices.
 */
#include "mp3/Genres.h"

#include <QTest>

using namespace tm2;
using namespace Qt::StringLiterals;

// Where the tag editor's genre list stands for a row's genre.
class TestGenres : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void choiceForCode_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("choice");
        // -1 and anything that is not a number select nothing (-1). Codes 0 to 43 select their own
        // index, and every code past 43 selects 43, Unknown.
        QTest::newRow("untagged selects nothing") << u"-1"_s << -1;
        QTest::newRow("not a number selects nothing") << u"abc"_s << -1;
        QTest::newRow("first") << u"0"_s << 0;
        QTest::newRow("last named") << u"42"_s << 42;
        QTest::newRow("beyond the names: Unknown") << u"43"_s << 43;
        QTest::newRow("far beyond: Unknown") << u"255"_s << 43;
    }
    void choiceForCode() {
        QFETCH(QString, code);
        QFETCH(int, choice);
        QCOMPARE(genreChoiceForCode(code), choice);
    }

    void choiceForName_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("choice");
        QTest::newRow("EuroTechno") << u"EuroTechno"_s << 25;
        QTest::newRow("Jazz&Funk") << u"Jazz&Funk"_s << 29;
        // Both the table's spelling and the editor list's own spelling of code 25 map to the same
        // choice, while an unlisted name falls back to index 0.
        QTest::newRow("the list's own spelling") << u"Euro -Techno"_s << 25;
        QTest::newRow("Soul") << u"Soul"_s << 42;
        QTest::newRow("Unknown") << u"Unknown"_s << 43;
        QTest::newRow("a name not listed selects Blues") << u"Polka"_s << 0;
    }
    void choiceForName() {
        QFETCH(QString, name);
        QFETCH(int, choice);
        QCOMPARE(genreChoiceForName(name), choice);
    }
};

QTEST_GUILESS_MAIN(TestGenres)
#include "tst_genres.moc"
