#pragma once

#include "ui/widgets/FlatButton.h"

#include <QObject>

#include <functional>
#include <unordered_map>
#include <vector>

class QWidget;

namespace tm2 {

// Runs an action whenever the pointer moves over a watched widget (it
// enters it or moves on it), as the flat-button hover rules ask.
class HoverRules : public QObject {
public:
    explicit HoverRules(QObject* parent = nullptr) : QObject(parent) {}

    // Watches `widget` (for item views, their viewport as well).
    void onHover(QWidget* widget, std::function<void()> action);

    // The pointer over the label shows its button.
    void showsButton(const FlatButton& flat);
    // The pointer over `area` hides these buttons.
    void hidesButtons(QWidget* area, std::vector<FlatButton> buttons);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unordered_map<QObject*, std::function<void()>> actions_;
};

} // namespace tm2
