/*
 * Installs one accessibility factory, which Qt asks for each object's interface, and picks a
 * custom interface from marks. The marks are dynamic properties set by leaveOutForReaders and
 * markAsStatusLine, and the labelPresses map filled by markAsButton. Each marking function
 * installs the factory first. It then drops any interface Qt already made with the wrong role, so
 * that the factory is asked again. FlatButtonLabels and button-marked labels become buttons whose
 * press runs later. Status-marked labels become status bars. Parents of left-out widgets hide
 * those children. The application root lists only visible windows.
 */
#include "ui/widgets/AccessibleRoles.h"

#include "ui/widgets/FlatButtonLabel.h"

#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QWindow>

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace tm2 {

namespace {

// Dynamic property names: a label that is a status line, a widget hidden from readers, and a
// parent holding at least one such widget.
constexpr char StatusLineProperty[] = "tm2StatusLine";
constexpr char LeftOutProperty[] = "tm2LeftOutForReaders";
constexpr char HoldsLeftOutProperty[] = "tm2HoldsLeftOut";

// The press of each label marked as a button.
std::unordered_map<const QObject*, std::function<void()>>& labelPresses() {
    // Keyed by the label's address. markAsButton erases the entry when its label is destroyed, so
    // a reused address never finds an old press.
    static std::unordered_map<const QObject*, std::function<void()>> presses;
    return presses;
}

// Shows a FlatButtonLabel as a Button. Its name falls back to the label's caption when no
// accessible name is set.
class FlatButtonAccessible : public QAccessibleWidget {
public:
    explicit FlatButtonAccessible(FlatButtonLabel* label)
        : QAccessibleWidget(label, QAccessible::Button) {}

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name && label()->accessibleName().isEmpty())
            return label()->text();
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        // The label hands the keyboard focus on to its button.
        const QPushButton* button = label()->button();
        // The push button itself may be left out for readers, so its focus is reported on the
        // label that stands in for it.
        if (button && button->hasFocus())
            state.focused = true;
        return state;
    }

    QStringList actionNames() const override {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override {
        // Later, as Qt's own buttons do: a command may open a modal dialog,
        // and the reader's call must return first.
        if (action != pressAction())
            QAccessibleWidget::doAction(action);
        else if (label()->button())
            label()->button()->animateClick();
    }

private:
    // The cast holds because the factory builds this interface only for objects that qobject_cast
    // to FlatButtonLabel.
    FlatButtonLabel* label() const { return static_cast<FlatButtonLabel*>(widget()); }
};

// A marked label is shown as a StatusBar. Both its name (when none is set) and its value are the
// label's current text, so a reader gets the changing status.
class StatusLineAccessible : public QAccessibleWidget {
public:
    explicit StatusLineAccessible(QLabel* label)
        : QAccessibleWidget(label, QAccessible::StatusBar) {}

    QString text(QAccessible::Text kind) const override {
        const auto* label = static_cast<const QLabel*>(widget());
        if ((kind == QAccessible::Name && label->accessibleName().isEmpty()) ||
            kind == QAccessible::Value)
            return label->text();
        return QAccessibleWidget::text(kind);
    }
};

// A plain QLabel registered by markAsButton, shown as a Button whose press runs the stored
// function.
class LabelButtonAccessible : public QAccessibleWidget {
public:
    explicit LabelButtonAccessible(QLabel* label) : QAccessibleWidget(label, QAccessible::Button) {}

    QString text(QAccessible::Text kind) const override {
        const auto* label = static_cast<const QLabel*>(widget());
        if (kind == QAccessible::Name && label->accessibleName().isEmpty())
            return label->text();
        return QAccessibleWidget::text(kind);
    }

    QStringList actionNames() const override {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override {
        if (action != pressAction()) {
            QAccessibleWidget::doAction(action);
            return;
        }
        // Later, for the same reason as a flat button's press.
        const auto press = labelPresses().find(object());
        if (press != labelPresses().end())
            QMetaObject::invokeMethod(object(), press->second, Qt::QueuedConnection);
    }
};

// A widget holding flat buttons or never shown controls, as Qt shows it to
// readers but for those left out. Frames and dialogs keep their roles; a frame is
// named by its title.
class LeftOutChildrenAccessible : public QAccessibleWidget {
public:
    explicit LeftOutChildrenAccessible(QWidget* widget)
        : QAccessibleWidget(widget, roleOf(widget)) {}

    QString text(QAccessible::Text kind) const override {
        const auto* frame = qobject_cast<const QGroupBox*>(widget());
        if (frame && kind == QAccessible::Name && widget()->accessibleName().isEmpty())
            return frame->title();
        return QAccessibleWidget::text(kind);
    }

    // The children are filtered again on every call, so a child marked or added later is seen
    // without remaking this interface. childCount, child and indexOfChild all index the same
    // filtered list.
    int childCount() const override { return static_cast<int>(shown().size()); }

    QAccessibleInterface* child(int index) const override {
        const std::vector<QAccessibleInterface*> children = shown();
        if (index < 0 || static_cast<size_t>(index) >= children.size())
            return nullptr;
        return children[static_cast<size_t>(index)];
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        const std::vector<QAccessibleInterface*> children = shown();
        const auto found = std::find(children.begin(), children.end(), child);
        return found == children.end() ? -1 : static_cast<int>(found - children.begin());
    }

private:
    static QAccessible::Role roleOf(const QWidget* widget) {
        if (qobject_cast<const QGroupBox*>(widget))
            return QAccessible::Grouping;
        if (qobject_cast<const QDialog*>(widget))
            return QAccessible::Dialog;
        return QAccessible::Client;
    }

    std::vector<QAccessibleInterface*> shown() const {
        std::vector<QAccessibleInterface*> children;
        for (int i = 0, count = QAccessibleWidget::childCount(); i < count; ++i) {
            QAccessibleInterface* child = QAccessibleWidget::child(i);
            // A child with no object is kept. For children A, B (left out) and C, childCount is 2
            // and child(1) is C.
            if (child && !(child->object() && child->object()->property(LeftOutProperty).toBool()))
                children.push_back(child);
        }
        return children;
    }
};

// The program as readers see it: its shown windows. Qt's own lists every
// window the program has made, hidden ones too.
class ShownWindowsAccessible : public QAccessibleObject {
public:
    // Wraps qApp, the object Qt queries for the application's root interface.
    ShownWindowsAccessible() : QAccessibleObject(qApp) {}

    // With no window and no parent, this interface is the top of the readers' tree.
    QWindow* window() const override { return nullptr; }
    QAccessibleInterface* parent() const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::Application; }
    QAccessible::State state() const override { return {}; }

    QString text(QAccessible::Text kind) const override {
        switch (kind) {
        case QAccessible::Name:
            return QGuiApplication::applicationName();
        case QAccessible::Description:
            return QGuiApplication::applicationFilePath();
        default:
            return {};
        }
    }

    int childCount() const override { return static_cast<int>(windows().size()); }

    QAccessibleInterface* child(int index) const override {
        const std::vector<QAccessibleInterface*> shown = windows();
        if (index < 0 || static_cast<size_t>(index) >= shown.size())
            return nullptr;
        return shown[static_cast<size_t>(index)];
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        const std::vector<QAccessibleInterface*> shown = windows();
        const auto found = std::find(shown.begin(), shown.end(), child);
        return found == shown.end() ? -1 : static_cast<int>(found - shown.begin());
    }

    // Null when no window of the program has the focus.
    QAccessibleInterface* focusChild() const override {
        if (QWindow* focused = QGuiApplication::focusWindow())
            return focused->accessibleRoot();
        return nullptr;
    }

private:
    static std::vector<QAccessibleInterface*> windows() {
        std::vector<QAccessibleInterface*> shown;
        for (QWindow* window : QGuiApplication::topLevelWindows()) {
            // Hidden windows, popups and the desktop window are skipped. So is any window whose
            // root interface is missing or has no object.
            if (!window->isVisible() || window->type() == Qt::Popup ||
                window->type() == Qt::Desktop)
                continue;
            if (QAccessibleInterface* root = window->accessibleRoot(); root && root->object())
                shown.push_back(root);
        }
        return shown;
    }
};

// Qt tries each class name up the object's class chain. Comparing against the object's own class
// name makes the first two cases match only at the most-derived step, so each object is decided
// once. Returning null lets Qt fall back to its own interfaces.
QAccessibleInterface* accessibleRoleFactory(const QString& className, QObject* object) {
    if (object == qApp && className == QLatin1String(object->metaObject()->className()))
        return new ShownWindowsAccessible;
    if (object->property(HoldsLeftOutProperty).toBool() &&
        className == QLatin1String(object->metaObject()->className())) {
        if (auto* widget = qobject_cast<QWidget*>(object))
            return new LeftOutChildrenAccessible(widget);
    }
    // FlatButtonLabel needs no mark: every object of that class is a button to readers.
    if (className == QLatin1String(FlatButtonLabel::staticMetaObject.className())) {
        if (auto* label = qobject_cast<FlatButtonLabel*>(object))
            return new FlatButtonAccessible(label);
    }
    // These tests match at the QLabel step of the chain, so QLabel subclasses are covered too. A
    // label marked both ways becomes a status line, because that test comes first.
    if (className == QLatin1String("QLabel") && object->property(StatusLineProperty).toBool())
        return new StatusLineAccessible(static_cast<QLabel*>(object));
    if (className == QLatin1String("QLabel") && labelPresses().count(object) != 0)
        return new LabelButtonAccessible(static_cast<QLabel*>(object));
    return nullptr;
}

// Qt makes and keeps an object's interface as soon as the object reports a
// change (a label does when its text is set), which may be before it was
// marked; an interface of the wrong role is dropped, to be made anew.
void dropInterfaceUnless(QObject* object, QAccessible::Role role) {
    // If no interface existed, this query makes one now with the mark in place, so its role
    // already matches and it is kept.
    QAccessibleInterface* made = QAccessible::queryAccessibleInterface(object);
    if (made && made->role() != role)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

} // namespace

void installAccessibleRoles() {
    // A function-local static is initialised once, even when first calls race. This is what makes
    // every later call do nothing.
    static const bool installed = [] {
        QAccessible::installFactory(accessibleRoleFactory);
        // The program's interface may have been made before.
        if (qApp) {
            // An interface made for qApp before the factory was installed is Qt's own. Deleting it
            // makes the next query build a ShownWindowsAccessible.
            if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(qApp);
                made && !dynamic_cast<ShownWindowsAccessible*>(made))
                QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
        }
        return true;
    }();
    Q_UNUSED(installed);
}

void leaveOutForReaders(QWidget* widget) {
    installAccessibleRoles();
    // The holder's interface reads this property each time it lists its children. So once a holder
    // is set up, marking further children needs nothing more.
    widget->setProperty(LeftOutProperty, true);
    QWidget* holder = widget->parentWidget();
    // A widget without a parent has no holder to hide it from. A holder already marked keeps its
    // interface.
    if (!holder || holder->property(HoldsLeftOutProperty).toBool())
        return;
    holder->setProperty(HoldsLeftOutProperty, true);
    // Made before it held one, the holder's interface is made anew.
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(holder);
        made && !dynamic_cast<LeftOutChildrenAccessible*>(made))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

void markAsStatusLine(QLabel* label) {
    installAccessibleRoles();
    label->setProperty(StatusLineProperty, true);
    dropInterfaceUnless(label, QAccessible::StatusBar);
}

void markAsButton(QLabel* label, std::function<void()> press) {
    installAccessibleRoles();
    // Marking the same label again replaces its press. Each mark adds another destroyed
    // connection; erasing a key that is already gone does nothing.
    labelPresses()[label] = std::move(press);
    QObject::connect(label, &QObject::destroyed, [label] { labelPresses().erase(label); });
    dropInterfaceUnless(label, QAccessible::Button);
}

} // namespace tm2
