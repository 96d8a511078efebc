#include "ui/widgets/PlainToolTip.h"

#include <QTextDocument>

namespace tm2 {

QString plainToolTip(const QString& text) {
    return text.isEmpty() ? QString() : Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal);
}

} // namespace tm2
