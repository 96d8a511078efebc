/*
 * Builds a flat button as a centred label and a hidden push button on the same twips rectangle,
 * both owned by `parent`. Showing and hiding go through the label's pointer rules.
 */
#include "ui/widgets/FlatButton.h"

#include "ui/look/Twips.h"
#include "ui/widgets/AccessibleRoles.h"

#include <QPushButton>

namespace tm2 {

FlatButton FlatButton::create(QWidget* parent, const QString& caption, const QString& buttonName,
                              const QString& labelName, int left, int top, int width, int height) {
    installAccessibleRoles();
    FlatButton flat;
    flat.label = new FlatButtonLabel(caption, parent);
    flat.label->setObjectName(labelName);
    flat.label->setAlignment(Qt::AlignCenter);
    flat.label->setMouseTracking(true);
    placeInTwips(flat.label, left, top, width, height);

    flat.button = new QPushButton(caption, parent);
    flat.button->setObjectName(buttonName);
    flat.button->setAutoDefault(false);
    placeInTwips(flat.button, left, top, width, height);
    // The button is raised above the label so that, once shown, it covers the label.
    flat.button->raise();
    flat.button->hide();
    // This comes after the button exists, because the label takes the button's focus policy and
    // filters its events from here on.
    flat.label->setButton(flat.button);
    leaveOutForReaders(flat.button);
    return flat;
}

void FlatButton::showButton() const {
    label->pointerShows();
}

void FlatButton::hideButton() const {
    label->pointerHides();
}

} // namespace tm2
