#include "ui/widgets/AccessibleRoles.h"

#include "ui/widgets/FlatButtonLabel.h"

#include <QAccessibleWidget>
#include <QLabel>
#include <QPushButton>

#include <unordered_map>

namespace tm2 {

namespace {

constexpr char StatusLineProperty[] = "tm2StatusLine";

// The press of each label marked as a button.
std::unordered_map<const QObject*, std::function<void()>>& labelPresses() {
    static std::unordered_map<const QObject*, std::function<void()>> presses;
    return presses;
}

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
        // While the button itself shows, it is the one a reader finds.
        if (label()->button() && label()->button()->isVisible())
            state.invisible = true;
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
    FlatButtonLabel* label() const { return static_cast<FlatButtonLabel*>(widget()); }
};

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

QAccessibleInterface* accessibleRoleFactory(const QString& className, QObject* object) {
    if (className == QLatin1String(FlatButtonLabel::staticMetaObject.className())) {
        if (auto* label = qobject_cast<FlatButtonLabel*>(object))
            return new FlatButtonAccessible(label);
    }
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
    QAccessibleInterface* made = QAccessible::queryAccessibleInterface(object);
    if (made && made->role() != role)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

} // namespace

void installAccessibleRoles() {
    static const bool installed = [] {
        QAccessible::installFactory(accessibleRoleFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

void markAsStatusLine(QLabel* label) {
    installAccessibleRoles();
    label->setProperty(StatusLineProperty, true);
    dropInterfaceUnless(label, QAccessible::StatusBar);
}

void markAsButton(QLabel* label, std::function<void()> press) {
    installAccessibleRoles();
    labelPresses()[label] = std::move(press);
    QObject::connect(label, &QObject::destroyed, [label] { labelPresses().erase(label); });
    dropInterfaceUnless(label, QAccessible::Button);
}

} // namespace tm2
