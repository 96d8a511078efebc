/*
 * Checks what a screen reader sees through Qt's accessibility layer: the main window's commands as
 * pressable push buttons found by caption, the roles and names of its lists and status lines, and
 * the buttons and fields of each dialog. tree walks every accessible object down from a root,
 * shown filters that walk by role, name and visibility, and of fetches one widget's interface.
 * Presses through the press action are checked to do what a mouse click does.
 */
#include "core/AppState.h"
#include "core/settings/Settings.h"
#include "support/DialogDriving.h"
#include "support/Fixtures.h"
#include "ui/dialogs/AboutBox.h"
#include "ui/dialogs/DisplayOptionsDialog.h"
#include "ui/dialogs/SaveDialog.h"
#include "ui/dialogs/SetupDialog.h"
#include "ui/dialogs/TagEditorDialog.h"
#include "ui/mainwindow/MainWindow.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QDir>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace tm2;
using namespace tm2::test;
using namespace Qt::StringLiterals;

namespace {

// Every accessible object below `root`, the root included.
QList<QAccessibleInterface*> tree(QAccessibleInterface* root) {
    // Depth first, parent before children; a child index that yields no interface is skipped along
    // with anything below it.
    QList<QAccessibleInterface*> all{root};
    for (int i = 0; i < root->childCount(); ++i) {
        if (QAccessibleInterface* child = root->child(i))
            all += tree(child);
    }
    return all;
}

// What a screen reader finds: the objects it is shown, by role and name.
QList<QAccessibleInterface*> shown(QWidget* window, QAccessible::Role role, const QString& name) {
    QList<QAccessibleInterface*> found;
    for (QAccessibleInterface* object : tree(QAccessible::queryAccessibleInterface(window))) {
        // Objects flagged invisible are left out, so a hidden widget with the same caption does
        // not count.
        if (object->role() == role && object->text(QAccessible::Name) == name &&
            !object->state().invisible)
            found.append(object);
    }
    return found;
}

QAccessibleInterface* of(QWidget* widget) {
    return QAccessible::queryAccessibleInterface(widget);
}

// 23 captions; with "!" and "Edit Tag" each found twice, the tree must hold 23 + 2 = 25 push
// buttons.
const QStringList MainCommands = {
    u">>"_s,     u"!"_s,       u"Special"_s,   u"Edit Tag"_s, u"Refresh"_s, u"Setup"_s,
    u"?"_s,      u"Title"_s,   u"Artist"_s,    u"Album"_s,    u"Year"_s,    u"Genre"_s,
    u"Time"_s,   u"Reverse"_s, u"<<"_s,        u"Clear"_s,    u"Options"_s, u"Save"_s,
    u"Single"_s, u"Play"_s,    u"Tumblemix"_s, u"Up"_s,       u"Down"_s,
};

} // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT
private:
    // The folder handed to the save dialog; it is removed along with the test object.
    QTemporaryDir dir_;

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        // Once for the whole run, so no window shown later starts with a control under the
        // pointer.
        parkPointer();
    }

    // Every command is one pressable push button by its caption; "!" and
    // "Edit Tag" are there twice, once for each list. The buttons a label
    // stands for are not in the tree, hidden or not.
    void mainWindowCommandsArePushButtons() {
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        qsizetype pushButtons = 0;
        // Counts every object in the Button role, named or not, so any extra button in the window
        // breaks the count of 25.
        for (QAccessibleInterface* object : tree(of(&window))) {
            if (object->role() == QAccessible::Button)
                ++pushButtons;
        }
        QCOMPARE(pushButtons, 25);
        for (const QString& caption : MainCommands) {
            const auto found = shown(&window, QAccessible::Button, caption);
            const qsizetype expected = caption == u"!"_s || caption == u"Edit Tag"_s ? 2 : 1;
            QVERIFY2(found.size() == expected, qPrintable(caption));
            for (QAccessibleInterface* button : found) {
                QAccessibleActionInterface* actions = button->actionInterface();
                QVERIFY2(actions && actions->actionNames().contains(
                                        QAccessibleActionInterface::pressAction()),
                         qPrintable(caption));
                // Each must also take keyboard focus, so it can be reached without the mouse.
                QVERIFY(button->state().focusable);
            }
        }
    }

    // The press action clicks the command's own button, so it runs what a
    // click runs; while that button shows, the label is still the one found.
    void pressActionClicksTheButton() {
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* clear = control<QPushButton>(&window, "Command9");
        QSignalSpy clicked(clear, &QPushButton::clicked);
        const auto found = shown(&window, QAccessible::Button, u"Clear"_s);
        QCOMPARE(found.size(), 1);
        // The object found is not Command9 but the label standing for it, Label20 as the second
        // half shows, yet its press action still reaches Command9.
        QVERIFY(found.front()->object() != clear);
        found.front()->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // QTRY_COMPARE polls, so the click may arrive a little after doAction returns.
        QTRY_COMPARE(clicked.count(), 1);

        // Showing Command9 must not add a second "Clear": the reader still finds the label alone.
        clear->show();
        const auto whileShown = shown(&window, QAccessible::Button, u"Clear"_s);
        QCOMPARE(whileShown.size(), 1);
        QCOMPARE(whileShown.front()->object(), control(&window, "Label20"));
    }

    void mainWindowControlsCarryTheirNames() {
        // The window is never shown; the controls' roles and names are read all the same.
        MainWindow window;
        // A drop-down list is read by its current text on Linux and says
        // what it is in its description.
        QAccessibleInterface* drives = of(control(&window, "Drive1"));
        QCOMPARE(drives->role(), QAccessible::ComboBox);
        QCOMPARE(drives->text(QAccessible::Description), u"Drive"_s);
        const QList<std::tuple<const char*, QAccessible::Role, QString>> expected = {
            {"Dir1", QAccessible::Tree, u"Folder"_s},
            {"List2", QAccessible::List, u"File Selector"_s},
            {"List1", QAccessible::List, u"Song Playlist"_s},
        };
        for (const auto& [name, role, text] : expected) {
            QAccessibleInterface* object = of(control(&window, name));
            QCOMPARE(object->role(), role);
            QCOMPARE(object->text(QAccessible::Name), text);
        }
        // The status lines are status bars, read by what they say.
        window.setStatus(u"Ready..."_s);
        window.setPlaylistStatus(u" 3 files total."_s);
        QAccessibleInterface* status = of(control(&window, "Label9"));
        QCOMPARE(status->role(), QAccessible::StatusBar);
        QCOMPARE(status->text(QAccessible::Name), u"Ready..."_s);
        QAccessibleInterface* playlistStatus = of(control(&window, "Label4"));
        QCOMPARE(playlistStatus->role(), QAccessible::StatusBar);
        QCOMPARE(playlistStatus->text(QAccessible::Name), u" 3 files total."_s);
    }

    void dialogsNameTheirButtonsAndFields() {
        RecordingHost host;
        Settings settings;
        AppState state;
        const QString folder = QDir::cleanPath(dir_.path());

        TagEditorDialog tags(
            host, [] {}, [] {}, nullptr);
        DisplayOptionsDialog options(
            settings, [] {}, [] {}, nullptr);
        SetupDialog setup(settings, host, SetupDialog::LoadFrom::Variables, nullptr);
        SaveDialog save(
            state, host, folder, [] {}, [] {}, nullptr);
        AboutBox about([] {}, nullptr);
        const QList<std::pair<QDialog*, QStringList>> dialogs = {
            {&tags, {u"Wipe Tag"_s, u"Okay"_s, u"Cancel"_s}},
            {&options, {u"Okay"_s, u"Apply"_s, u"Cancel"_s}},
            {&setup, {u"Okay"_s, u"Cancel"_s}},
            {&save, {u"Okay"_s, u"Cancel"_s}},
            {&about, {u"Copy to Clipboard"_s, u"Cool!"_s}},
        };
        for (const auto& [dialog, captions] : dialogs) {
            // Shown and hidden one by one, so each dialog's tree is read while it alone is up.
            dialog->show();
            QVERIFY(QTest::qWaitForWindowExposed(dialog));
            for (const QString& caption : captions) {
                const auto found = shown(dialog, QAccessible::Button, caption);
                QVERIFY2(found.size() == 1, qPrintable(dialog->objectName() + u' ' + caption));
                QVERIFY(found.front()->actionInterface()->actionNames().contains(
                    QAccessibleActionInterface::pressAction()));
            }
            dialog->hide();
        }

        // The about box's "Cool!" closes it when pressed.
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        // The press goes through the accessibility action only, with no mouse event.
        shown(&about, QAccessible::Button, u"Cool!"_s)
            .front()
            ->actionInterface()
            ->doAction(QAccessibleActionInterface::pressAction());
        QTRY_VERIFY(!about.isVisible());
        // The result is Accepted, as after a mouse click on Cool!.
        QCOMPARE(about.result(), int(QDialog::Accepted));

        // The tag editor's fields by their captions, not by their frame's.
        const QList<std::pair<const char*, QString>> fields = {
            {"Text1", u"Title"_s}, {"Text2", u"Artist"_s},  {"Text3", u"Album"_s},
            {"Text4", u"Year"_s},  {"Text6", u"Comment"_s},
        };
        for (const auto& [name, caption] : fields)
            QCOMPARE(of(control(&tags, name))->text(QAccessible::Name), caption);
        // The genre list is labelled by its caption, as Linux readers ask.
        QStringList labelNames;
        // relations with Label gives each object that labels Combo1; their names are gathered so
        // that a failure lists them all.
        for (const auto& [label, relation] :
             of(control(&tags, "Combo1"))->relations(QAccessible::Label))
            labelNames.append(label->text(QAccessible::Name));
        QVERIFY2(labelNames.contains(u"Genre"_s), qPrintable(labelNames.join(u", "_s)));

        // The setup and save dialogs' fields are read the same way; the setup drive list again
        // carries its meaning in its description.
        QCOMPARE(of(control(&setup, "Text1"))->text(QAccessible::Name), u"Player Location"_s);
        QCOMPARE(of(control(&setup, "Dir2"))->text(QAccessible::Name), u"Folder"_s);
        QCOMPARE(of(control(&setup, "Drive2"))->text(QAccessible::Description), u"Drive"_s);
        QCOMPARE(of(control(&save, "Text1"))->text(QAccessible::Name), u"Save as"_s);
        QCOMPARE(of(control(&save, "File1"))->text(QAccessible::Name), u"File selector"_s);
    }
};

QTEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
