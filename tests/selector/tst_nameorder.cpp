/*
 * Checks that NameOrder::sort, run under a given default locale, yields the same list as a
 * case-insensitive QCollator sort whose ties fall back to plain QString order. Each data row names
 * a locale and a list of names; a nonempty expected list is also compared verbatim, and cleanup
 * restores the system locale after every row.
 */
#include "selector/NameOrder.h"

#include <QCollator>
#include <QTest>

#include <algorithm>

using namespace tm2;
using namespace Qt::StringLiterals;

// The quick path of NameOrder must give exactly the order of the user's
// collation without regard to case, ties in plain text order.
class TestNameOrder : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Undoes the default locale each row sets, so later rows and other tests start from the system
    // locale.
    void cleanup() { QLocale::setDefault(QLocale::system()); }

    void sortsAsTheCollation_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("expected"); // empty: only compare with the collator

        // Mixes case, digits, punctuation, leading symbols and accented or non-Latin letters; with
        // no expected list, these rows only check agreement with the collator.
        const QStringList mixed{u"b.mp3"_s,     u"A.mp3"_s,        u"a.mp3"_s,      u"_intro.mp3"_s,
                                u"10 x.mp3"_s,  u"2 y.mp3"_s,      u"a-b.mp3"_s,    u"a b.mp3"_s,
                                u"a.b.mp3"_s,   u"Zed.mp3"_s,      u"(live).mp3"_s, u"émile.mp3"_s,
                                u"Ärger.mp3"_s, u"ångström.mp3"_s, u"Ω.mp3"_s,      u"z~.mp3"_s};
        QTest::newRow("C") << u"C"_s << mixed << QStringList();
        QTest::newRow("en_US") << u"en_US"_s << mixed << QStringList();
        QTest::newRow("sv_SE") << u"sv_SE"_s << mixed << QStringList();
        // Czech sorts "ch" after "h": the character ranks alone get it wrong.
        QTest::newRow("cs_CZ contraction")
            << u"cs_CZ"_s << QStringList{u"cha.mp3"_s, u"hz.mp3"_s, u"ci.mp3"_s, u"Ch.mp3"_s}
            << QStringList{u"ci.mp3"_s, u"hz.mp3"_s, u"Ch.mp3"_s, u"cha.mp3"_s};
        // All three are equal when case is ignored, so code-unit order decides: 'O' (0x4F) comes
        // before 'o' (0x6F), giving SONG, Song, song.
        QTest::newRow("case ties keep plain order")
            << u"en_US"_s << QStringList{u"song.mp3"_s, u"SONG.mp3"_s, u"Song.mp3"_s}
            << QStringList{u"SONG.mp3"_s, u"Song.mp3"_s, u"song.mp3"_s};
    }
    void sortsAsTheCollation() {
        QFETCH(QString, locale);
        QFETCH(QStringList, names);
        QFETCH(QStringList, expected);
        // Set before the QCollator is built, so the collator takes this locale as its default.
        QLocale::setDefault(QLocale(locale));

        QCollator collator;
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        QStringList byCollator = names;
        std::sort(byCollator.begin(), byCollator.end(), [&](const QString& a, const QString& b) {
            const int c = collator.compare(a, b);
            // Collator ties fall to QString's operator<, the same tie rule NameOrder must follow.
            return c != 0 ? c < 0 : a < b;
        });

        QStringList sorted = names;
        NameOrder().sort(sorted);
        QCOMPARE(sorted, byCollator);
        if (!expected.isEmpty())
            QCOMPARE(sorted, expected);
    }
};

QTEST_GUILESS_MAIN(TestNameOrder)
#include "tst_nameorder.moc"
