#include "selector/NameOrder.h"

#include <algorithm>
#include <numeric>

namespace tm2 {

NameOrder::NameOrder() {
    collator_.setCaseSensitivity(Qt::CaseInsensitive);

    std::array<char16_t, 127> characters;
    std::iota(characters.begin(), characters.end(), char16_t(1));
    auto single = [](const char16_t& c) { return QStringView(&c, 1); };
    std::stable_sort(characters.begin(), characters.end(), [&](char16_t a, char16_t b) {
        return collator_.compare(single(a), single(b)) < 0;
    });
    quint16 rank = 1;
    for (size_t i = 0; i < characters.size(); ++i) {
        if (i > 0 && collator_.compare(single(characters[i - 1]), single(characters[i])) != 0)
            ++rank;
        asciiRank_[characters[i]] = rank;
    }
}

int NameOrder::compare(QStringView a, QStringView b) const {
    if (const int collated = collator_.compare(a, b))
        return collated;
    return a.compare(b, Qt::CaseSensitive);
}

// An estimate of the collation that costs a table look-up a character: the
// rank of each ASCII character on its own, anything else by its code.
int NameOrder::quickCompare(QStringView a, QStringView b) const {
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        const char16_t ca = a[i].unicode();
        const char16_t cb = b[i].unicode();
        if (ca == cb)
            continue;
        const int ra = ca < 128 ? asciiRank_[ca] : 1000 + ca;
        const int rb = cb < 128 ? asciiRank_[cb] : 1000 + cb;
        if (ra != rb)
            return ra - rb;
    }
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b, Qt::CaseSensitive);
}

void NameOrder::sortByTail(QStringList& texts, qsizetype skip) const {
    auto tail = [skip](const QString& text) { return QStringView(text).mid(skip); };
    // Sorting by the estimate and checking each neighbouring pair with the
    // collation costs one collation per name instead of one per comparison;
    // a sequence whose neighbours are all in order is sorted. Where the
    // estimate was wrong (contractions, other scripts) the collation sorts.
    std::sort(texts.begin(), texts.end(), [&](const QString& a, const QString& b) {
        return quickCompare(tail(a), tail(b)) < 0;
    });
    for (qsizetype i = 1; i < texts.size(); ++i) {
        if (compare(tail(texts[i - 1]), tail(texts[i])) > 0) {
            std::sort(texts.begin(), texts.end(), [&](const QString& a, const QString& b) {
                return compare(tail(a), tail(b)) < 0;
            });
            return;
        }
    }
}

void sortNamesIgnoringCase(QStringList& names) {
    NameOrder().sort(names);
}

} // namespace tm2
