#include "ui/widgets/PlainToolTip.h"

#include <QTextDocument>

namespace tm2 {

QString plainToolTip(const QString& text) {
    // A tooltip is read as rich text exactly when it might be; only then
    // is it written as markup that shows the text.
    if (!Qt::mightBeRichText(text))
        return text;
    return Qt::convertFromPlainText(text, Qt::WhiteSpacePre);
}

} // namespace tm2
