#include "ui/NameOrder.h"

#include <QCollator>

#include <algorithm>

namespace tm2 {

void sortNamesIgnoringCase(QStringList& names) {
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // The plain sort first puts names that differ only in case into code-unit order, for example
    // "ABC" before "abc". The stable sort then keeps that order among names the collator finds
    // equal.
    std::sort(names.begin(), names.end());
    std::stable_sort(names.begin(), names.end(), [&](const QString& a, const QString& b) {
        return collator.compare(a, b) < 0;
    });
}

} // namespace tm2
