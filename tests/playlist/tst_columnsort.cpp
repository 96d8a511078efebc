/*
 * Checks the playlist's column sort, from the parts of a sort key up to the order it leaves
 * behind. The key helpers are called directly. The order tests fill one column of a fresh AppState
 * through setColumn, call sortPlaylist with a RecordingHost, and read the column back with
 * columnValues. Each sort must also keep every row's fields together, clear the selection and the
 * current row, and report its progress through the host's statuses. The last tests sort one fixed
 * set of titles under many locales and check that the same collation rules hold for each.
 */
#include "PlaylistRows.h"
#include "playlist/ColumnSort.h"
#include "support/Fixtures.h"

#include <QTest>

using namespace tm2;
using namespace tm2::test;
using namespace Qt::StringLiterals;

// Registers SortColumn with Qt's meta-type system so order_data can hold it in a QTest data
// column.
Q_DECLARE_METATYPE(tm2::SortColumn)

namespace {

// Pins the collator to US English so the expected orders below do not shift with the machine's
// locale.
QCollator englishCollator() {
    return playlistCollator(QLocale(QLocale::English, QLocale::UnitedStates));
}

// A playlist whose song i (id "s<i>") holds values[i] in `column`.
void setColumn(AppState& state, SortColumn column, const QStringList& values) {
    // Each row gets its own id and title, so only the chosen column carries the test values.
    state.playlist.clear();
    for (int i = 0; i < values.size(); ++i) {
        PlaylistRow row = songRow(u"s%1"_s.arg(i), SongFields{.title = u"t%1"_s.arg(i)});
        // sortKeyColumn yields a pointer to the PlaylistRow member for the column. Writing through
        // it replaces what songRow put there, including the title t<i> when the column is Title.
        row.*sortKeyColumn(column) = values[i];
        state.playlist.append(row);
    }
    // The count and the list state are refreshed only after every row is in, so the list is reset
    // for the final row count.
    RefreshCount(state.playlist);
    state.playlistList.reset(state.playlist.count());
}

QStringList columnValues(const AppState& state, SortColumn column) {
    QStringList values;
    for (const PlaylistRow& row : state.playlist.rows())
        values.append(row.*sortKeyColumn(column));
    return values;
}

// Sorts the titles under the given collator and returns them in their new order; the host's
// recorded messages are discarded.
QStringList sortedTitles(const QStringList& titles, const QCollator& collator) {
    AppState state;
    setColumn(state, SortColumn::Title, titles);
    RecordingHost host;
    sortPlaylist(state, host, SortColumn::Title, collator);
    return columnValues(state, SortColumn::Title);
}

} // namespace

class TestColumnSort : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A key is the value padded with blanks to 30 characters, followed by the row position
    // zero-padded to the width. For example, "Yesterday" has 9 characters and gets 21 blanks, then
    // position 12 at width 4 adds "0012". A value of 30 characters or more gets no blanks and is
    // not cut here.
    void sortKeyText_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("key");
        QTest::newRow("thirteenth row")
            << u"Yesterday"_s << 12 << 4 << u"Yesterday"_s + QString(21, u' ') + u"0012"_s;
        QTest::newRow("30 characters, not padded")
            << QString(30, u'x') << 0 << 4 << QString(30, u'x') + u"0000"_s;
        QTest::newRow("35 characters taken whole")
            << QString(35, u'x') << 7 << 4 << QString(35, u'x') + u"0007"_s;
        QTest::newRow("wider position")
            << u"a"_s << 10000 << 5 << u"a"_s + QString(29, u' ') + u"10000"_s;
    }
    void sortKeyText() {
        QFETCH(QString, value);
        QFETCH(int, position);
        QFETCH(int, width);
        QFETCH(QString, key);
        QCOMPARE(tm2::sortKeyText(value, position, width), key);
    }

    // The width is the digit count of the largest position, rows minus one: 10000 rows end at 9999
    // and need four digits, while 10001 rows reach 10000 and need five.
    void positionWidth() {
        QCOMPARE(tm2::positionWidth(0), 4);
        QCOMPARE(tm2::positionWidth(10000), 4); // positions 0 to 9999
        QCOMPARE(tm2::positionWidth(10001), 5);
        QCOMPARE(tm2::positionWidth(MaxTableRows), 5);
    }

    // The stored sort value loses trailing blanks, keeps leading ones, becomes a single blank when
    // nothing else is left, and is cut to 30 characters. The cut comes before the trim: 25
    // letters, five blanks and "tail" cut to 30 leave the letters and the five blanks, which are
    // then dropped. A character stored as two UTF-16 units at indexes 29 and 30 is dropped whole
    // rather than split.
    void normalisedKeyValue_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("normalised");
        QTest::newRow("kept") << u"Help!"_s << u"Help!"_s;
        QTest::newRow("trailing blanks go") << u"Help!   "_s << u"Help!"_s;
        QTest::newRow("leading blanks stay") << u" 03:07"_s << u" 03:07"_s;
        QTest::newRow("empty") << QString() << u" "_s;
        QTest::newRow("blanks only") << u"    "_s << u" "_s;
        QTest::newRow("35 characters")
            << u"abcdefghijklmnopqrstuvwxyz0123456789"_s << u"abcdefghijklmnopqrstuvwxyz0123"_s;
        QTest::newRow("blanks before the cut go too")
            << u"abcdefghijklmnopqrstuvwxy     tail"_s << u"abcdefghijklmnopqrstuvwxy"_s;
        QTest::newRow("no half character at the cut")
            << QString(29, u'a') + u"\U0001F3B5 tail"_s << QString(29, u'a');
    }
    void normalisedKeyValue() {
        QFETCH(QString, value);
        QFETCH(QString, normalised);
        QCOMPARE(tm2::normalisedKeyValue(value), normalised);
    }

    // Values in their old order, and the key column after the sort.
    void order_data() {
        QTest::addColumn<SortColumn>("column");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QStringList>("sorted");

        // Values that tie under case-insensitive comparison keep their input order whichever one
        // comes first. The artist case shows the same with two groups of ties mixed together.
        QTest::newRow("case ties keep their order")
            << SortColumn::Title << QStringList{u"abc"_s, u"ABC"_s}
            << QStringList{u"abc"_s, u"ABC"_s};
        QTest::newRow("case ties keep their order, swapped")
            << SortColumn::Title << QStringList{u"ABC"_s, u"abc"_s}
            << QStringList{u"ABC"_s, u"abc"_s};
        QTest::newRow("case ties among others")
            << SortColumn::Artist
            << QStringList{u"beatles"_s, u"ABBA"_s, u"Beatles"_s, u"abba"_s, u"BEATLES"_s}
            << QStringList{u"ABBA"_s, u"abba"_s, u"beatles"_s, u"Beatles"_s, u"BEATLES"_s};
        // Shorter values are padded with blanks, and blanks sort before punctuation, so "Rock"
        // comes first and "Rock & Roll" precedes "Rock Lobster".
        QTest::newRow("a shorter value first")
            << SortColumn::Title << QStringList{u"Rock Lobster"_s, u"Rock & Roll"_s, u"Rock"_s}
            << QStringList{u"Rock"_s, u"Rock & Roll"_s, u"Rock Lobster"_s};
        // The stored values are what get compared: "   " becomes " " and sorts first, then
        // punctuation, then digits, then letters regardless of case.
        QTest::newRow("blanks and punctuation, digits, letters")
            << SortColumn::Album
            << QStringList{u"b"_s, u"2 Live"_s, u"_x"_s, u"   "_s, u"A"_s, u"(x)"_s}
            << QStringList{u" "_s, u"_x"_s, u"(x)"_s, u"2 Live"_s, u"A"_s, u"b"_s};
        QTest::newRow("accents beside their letters")
            << SortColumn::Title
            << QStringList{u"fable"_s, u"\u00e9clair"_s, u"ebony"_s, u"Eclipse"_s}
            << QStringList{u"ebony"_s, u"\u00e9clair"_s, u"Eclipse"_s, u"fable"_s};
        // The empty value becomes " " and sorts first. "  Zed" keeps its leading blanks, which put
        // it before "Abe", while "Zed  " loses its trailing ones.
        QTest::newRow("leading blanks first and kept, trailing ones dropped")
            << SortColumn::Title << QStringList{u"Zed  "_s, u"  Zed"_s, u"Abe"_s, QString()}
            << QStringList{u" "_s, u"  Zed"_s, u"Abe"_s, u"Zed"_s};
        QTest::newRow("35-character title cut")
            << SortColumn::Title << QStringList{u"b"_s, u"a very long file name of a song.mp3"_s}
            << QStringList{u"a very long file name of a son"_s, u"b"_s};
        // Time is compared as text, not as a duration: " 100:00" precedes " 12:00" because '0'
        // comes before '2' at the third character.
        QTest::newRow("time as text")
            << SortColumn::Time << QStringList{u" 12:00"_s, u" 03:07"_s, u" 100:00"_s}
            << QStringList{u" 03:07"_s, u" 100:00"_s, u" 12:00"_s};
        QTest::newRow("genre by name")
            << SortColumn::Genre << QStringList{u"Unknown"_s, u"Blues"_s, u"Rock"_s, u"Acid Jazz"_s}
            << QStringList{u"Acid Jazz"_s, u"Blues"_s, u"Rock"_s, u"Unknown"_s};
        // The year column runs the other way: newest first, "19__" after 1997 but before 1885, and
        // the blank year last.
        QTest::newRow("year newest first, placeholder after 19xx, blank last")
            << SortColumn::Year
            << QStringList{u"1885"_s, u" "_s, u"1997"_s, u"19__"_s, u"2001"_s, u"1999"_s}
            << QStringList{u"2001"_s, u"1999"_s, u"1997"_s, u"19__"_s, u"1885"_s, u" "_s};
    }
    void order() {
        QFETCH(SortColumn, column);
        QFETCH(QStringList, values);
        QFETCH(QStringList, sorted);
        AppState state;
        setColumn(state, column, values);
        // Row 0 starts out selected and current, so the test can see the sort clear both.
        state.playlistList.selected = selectedRows(values.size(), {0});
        state.playlistList.currentIndex = 0;
        RecordingHost host;

        sortPlaylist(state, host, column, englishCollator());

        QCOMPARE(columnValues(state, column), sorted);
        QVERIFY(rowsHoldTogether(state));
        QCOMPARE(state.playlistList.selected,
                 std::vector<bool>(static_cast<size_t>(values.size()), false));
        QCOMPARE(state.playlistList.currentIndex, -1);
        // A sort posts no playlist statistics, only progress statuses. The year column posts two
        // Sorting.../Ready... pairs.
        QVERIFY(host.playlistStatuses.isEmpty());
        const QStringList statuses =
            column == SortColumn::Year
                ? QStringList{u"Sorting..."_s, u"Sorting..."_s, u"Ready..."_s, u"Ready..."_s}
                : QStringList{u"Sorting..."_s, u"Ready..."_s};
        QCOMPARE(host.statuses, statuses);

        // Sorting again changes nothing.
        const QStringList ids = songIds(state);
        // Comparing ids as well as values shows that equal keys did not trade places on the second
        // pass.
        sortPlaylist(state, host, column, englishCollator());
        QCOMPARE(songIds(state), ids);
        QCOMPARE(columnValues(state, column), sorted);
    }

    // Sorting by title must carry every other field with its row: "Waltz" rises from third place
    // to first, and its comment and line come along, with the line renumbered to 1.
    void everyColumnMovesWithItsRow() {
        AppState state;
        // Fields are given in the order title, artist, album, year, genre, time, as the checks on
        // the first row confirm.
        state.playlist.append(songRow(u"x"_s, {u"Xylophone"_s, u"Xavier"_s, u"X-Album"_s, u"1990"_s,
                                               u"Jazz"_s, u" 01:00"_s}));
        state.playlist.append(songRow(
            u"y"_s, {u"Yellow"_s, u"Yanni"_s, u"Y-Album"_s, u"1991"_s, u"Pop"_s, u" 02:00"_s}));
        state.playlist.append(songRow(
            u"w"_s, {u"Waltz"_s, u"Wanda"_s, u"W-Album"_s, u"1992"_s, u"Folk"_s, u" 03:00"_s}));
        RefreshCount(state.playlist);
        RecordingHost host;
        sortPlaylist(state, host, SortColumn::Title, englishCollator());
        QCOMPARE(songIds(state), (QStringList{u"w"_s, u"x"_s, u"y"_s}));
        const PlaylistRow& first = state.playlist.at(0);
        QCOMPARE(first.artist, u"Wanda"_s);
        QCOMPARE(first.album, u"W-Album"_s);
        QCOMPARE(first.year, u"1992"_s);
        QCOMPARE(first.genre, u"Folk"_s);
        QCOMPARE(first.time, u" 03:00"_s);
        QCOMPARE(first.comment, u"comment w"_s);
        QCOMPARE(first.line, u" 1. w line"_s);
    }

    // The example of the year order: within one year, titles from Z to A.
    // Apple comes after Zebra in the input, so the years alone (later rows
    // first among equal years) would put Apple first.
    void yearSortsTitlesZToA() {
        AppState state;
        // Each song's id is its title, so songIds reads the titles back.
        const std::pair<const char16_t*, const char16_t*> rows[] = {
            {u"Zebra", u"1997"}, {u"Mango", u"1999"}, {u"Kiwi", u"19__"},
            {u"Apple", u"1997"}, {u"Fig", u" "},
        };
        for (const auto& [title, year] : rows)
            state.playlist.append(
                songRow(QString::fromUtf16(title),
                        {.title = QString::fromUtf16(title), .year = QString::fromUtf16(year)}));
        RefreshCount(state.playlist);
        RecordingHost host;
        sortPlaylist(state, host, SortColumn::Year, englishCollator());
        // 1999 leads, the two 1997 rows follow as Zebra then Apple, then the placeholder year,
        // then the blank.
        QCOMPARE(songIds(state),
                 (QStringList{u"Mango"_s, u"Zebra"_s, u"Apple"_s, u"Kiwi"_s, u"Fig"_s}));
        QVERIFY(rowsHoldTogether(state));
    }

    // The sort cuts the title column to 30 characters, yet the display line keeps the whole file
    // name and only its number changes.
    void aLongTitleKeepsItsWholeLine() {
        AppState state;
        const QString name = u"01 - A Title Of Thirty-Five Chars"_s;
        // Guards the fixture: the title with "!!" added is 35 characters, past the 30-character
        // cut.
        QCOMPARE(name.size() + 2, 35);
        state.playlist.append(songRow(u"b"_s, {.title = u"b"_s}));
        PlaylistRow longOne = songRow(u"a"_s, {.title = name + u"!!"_s});
        longOne.line = u" 2. /music/"_s + name + u"!!.mp3 [Unknown] "_s;
        state.playlist.append(longOne);
        RecordingHost host;
        sortPlaylist(state, host, SortColumn::Title, englishCollator());
        QCOMPARE(state.playlist.at(0).title, name.left(30));
        QCOMPARE(state.playlist.at(0).line, u" 1. /music/"_s + name + u"!!.mp3 [Unknown] "_s);
    }

    // Twelve songs, l down to a, are sorted into a to l. With ten or more rows, one-digit numbers
    // carry two extra leading blanks, so row 1 reads "   1." against " 12.".
    void renumbersAlignedLines() {
        AppState state;
        QStringList ids;
        for (int i = 11; i >= 0; --i)
            ids.append(u"%1"_s.arg(QChar(u'a' + i)));
        setSongs(state, ids);
        RecordingHost host;
        sortPlaylist(state, host, SortColumn::Title, englishCollator());
        QCOMPARE(state.playlist.at(0).line, u"   1. a line"_s);
        QCOMPARE(state.playlist.at(11).line, u" 12. l line"_s);
        QVERIFY(rowsHoldTogether(state));
    }

    void emptyPlaylist() {
        AppState state;
        RecordingHost host;
        // An empty playlist still reports Sorting... and then Ready....
        sortPlaylist(state, host, SortColumn::Artist, englishCollator());
        QCOMPARE(state.playlist.count(), 0);
        QCOMPARE(host.statuses, (QStringList{u"Sorting..."_s, u"Ready..."_s}));
    }

    // Past 10,000 rows a four-digit position would no longer name its row.
    void moreRowsThanFourDigitsName() {
        AppState state;
        constexpr int rows = 10'050;
        for (int i = 0; i < rows; ++i)
            state.playlist.append(songRow(u"%1"_s.arg(i), {.title = i % 2 ? u"b"_s : u"a"_s}));
        RecordingHost host;
        sortPlaylist(state, host, SortColumn::Title, englishCollator());
        // Titles alternate between a and b, so the stable sort puts the even ids first in order,
        // then the odd ones: row 5024 holds song 10048 and row 5025 holds song 1.
        for (int i = 0; i < rows; ++i) {
            const int song = songId(state.playlist.at(i)).toInt();
            const int expected = i < rows / 2 ? 2 * i : 2 * (i - rows / 2) + 1;
            QCOMPARE(song, expected);
        }
    }

    // The rules the order keeps, whatever the locale: case-insensitive with
    // ties in their old order, blanks and punctuation before digits before
    // letters, accented letters beside their base letters.
    void collationRules_data() {
        QTest::addColumn<QString>("locale");
        for (const char* name : {"C", "POSIX", "C.UTF-8", "en_US", "en_GB", "de_DE", "fr_FR",
                                 "es_ES", "it_IT", "nl_NL", "sv_SE", "pl_PL", "ru_RU", "ja_JP"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void collationRules() {
        QFETCH(QString, locale);
        // checkRules sorts the same fifteen titles under the playlist collator built for this
        // locale.
        checkRules(playlistCollator(QLocale(locale)));
    }

    // The user's locale as this process has it, and a C default locale.
    void collationRulesOfTheDefaultLocale() {
        // The default locale is switched to C only while the collator is built and is restored at
        // once, so a failing check cannot leave it changed for later tests. Even from C, the
        // collator's language must be English.
        checkRules(playlistCollator());
        const QLocale before;
        QLocale::setDefault(QLocale::c());
        const QCollator collator = playlistCollator();
        QLocale::setDefault(before);
        QCOMPARE(collator.locale().language(), QLocale::English);
        checkRules(collator);
    }

private:
    // Checks relations rather than one full order: the single blank first, no letter before a
    // digit and no digit before punctuation, "10 Years" before "9 Lives" because digits compare as
    // text, "apple" directly before "Apple" as in the input, É between ebony and Eclipse, the
    // three Rock titles in a row, and zebra last.
    void checkRules(const QCollator& collator) {
        const QStringList titles = {
            u"zebra"_s, u"\u00c9clair"_s,  u"9 Lives"_s,     u"_under"_s, u"  "_s,
            u"apple"_s, u"Rock Lobster"_s, u"(Paren)"_s,     u"Apple"_s,  u"10 Years"_s,
            u"ebony"_s, u"Eclipse"_s,      u"Rock & Roll"_s, u"Rock"_s,   u"-dash"_s,
        };
        const QStringList sorted = sortedTitles(titles, collator);
        QCOMPARE(sorted.size(), titles.size());
        auto at = [&sorted](const char16_t* title) {
            return sorted.indexOf(QString::fromUtf16(title));
        };
        QCOMPARE(sorted.first(), u" "_s);
        // Ranks a title 0 for blank or punctuation, 1 for a digit and 2 for a letter by its first
        // character. The loop asserts the rank never falls and prints the whole order on failure.
        auto kind = [](const QString& title) {
            const QChar first = title.at(0);
            return first.isLetter() ? 2 : first.isDigit() ? 1 : 0;
        };
        for (qsizetype i = 1; i < sorted.size(); ++i)
            QVERIFY2(kind(sorted[i - 1]) <= kind(sorted[i]), qPrintable(sorted.join(u'|')));
        QVERIFY(at(u"10 Years") < at(u"9 Lives"));
        QVERIFY(at(u"apple") + 1 == at(u"Apple"));
        QVERIFY(at(u"ebony") < at(u"\u00c9clair"));
        QVERIFY(at(u"\u00c9clair") < at(u"Eclipse"));
        QVERIFY(at(u"Eclipse") < at(u"Rock"));
        QVERIFY(at(u"Rock") + 1 == at(u"Rock & Roll"));
        QVERIFY(at(u"Rock & Roll") + 1 == at(u"Rock Lobster"));
        QCOMPARE(sorted.last(), u"zebra"_s);
    }
};

// Runs the tests with a QCoreApplication and no GUI.
QTEST_GUILESS_MAIN(TestColumnSort)
#include "tst_columnsort.moc"
