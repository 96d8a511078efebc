#pragma once

#include <QCollator>
#include <QStringList>

#include <array>

namespace tm2 {

// The order in which the folder tree and the file lists show names: the
// user's collation without regard to letter case; names that it holds equal
// keep their plain text order, so the order is total and stable.
class NameOrder {
public:
    NameOrder();

    // Negative, zero or positive as `a` comes before, with or after `b`.
    int compare(QStringView a, QStringView b) const;
    void sort(QStringList& names) const { sortByTail(names, 0); }
    // Sorts texts that share their first `skip` characters (the paths of
    // one folder's files) by the rest (the names).
    void sortByTail(QStringList& texts, qsizetype skip) const;

private:
    int quickCompare(QStringView a, QStringView b) const;

    QCollator collator_;
    // The collation's rank of each single ASCII character.
    std::array<quint16, 128> asciiRank_{};
};

// Sorts with a NameOrder made for the call.
void sortNamesIgnoringCase(QStringList& names);

} // namespace tm2
