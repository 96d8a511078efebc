/*
 * Checks that a file selector panel spanning a frame takes the pointer only over its drive list,
 * folder tree and file list, with the file list either placed or left out. Places are given in
 * twips; twipsRect and twipsToPixels turn them into the pixels childAt tests.
 */
#include "ui/look/Twips.h"
#include "ui/widgets/DriveList.h"
#include "ui/widgets/FileSelectorPanel.h"
#include "ui/widgets/FolderTree.h"

#include <QTest>

using namespace tm2;

namespace {

// childAt gives the deepest child at a point, so a hit on any widget inside the control counts;
// null gives false.
bool isPartOf(const QWidget* found, const QWidget* control) {
    return found && (found == control || control->isAncestorOf(found));
}

} // namespace

class TestFileSelectorPanel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The panel spans its frame, yet the frame's own parts between and
    // beside the controls still get the pointer (hover rules watch them).
    void takesThePointerOnlyOverItsControls_data() {
        QTest::addColumn<bool>("fileListShown");
        QTest::newRow("file list shown") << true;
        QTest::newRow("file list hidden") << false;
    }
    void takesThePointerOnlyOverItsControls() {
        QFETCH(bool, fileListShown);
        QWidget frame;
        frame.setGeometry(twipsRect(0, 0, 6615, 2535));
        FileSelectorLayout layout{.driveName = QStringLiteral("Drive2"),
                                  .treeName = QStringLiteral("Dir2"),
                                  .fileListName = QStringLiteral("File1"),
                                  .drivePlace = QRect(120, 240, 3375, 315),
                                  .treePlace = QRect(120, 600, 3375, 1830),
                                  .fileListPlace = QRect(3600, 240, 2895, 2205),
                                  .filter = FileFilter()};
        // With no place the panel gets no file list, so the middle of where it would be must hit
        // nothing at all.
        if (!fileListShown)
            layout.fileListPlace.reset();
        const FileSelectorPanel panel(layout, &frame);

        const QPoint fileListMiddle = twipsRect(3600, 240, 2895, 2205).center();
        const QWidget* overFileList = frame.childAt(fileListMiddle);
        if (fileListShown)
            QVERIFY(isPartOf(overFileList, panel.fileList()));
        else
            QCOMPARE(overFileList, nullptr);

        const QWidget* overTree = frame.childAt(twipsRect(120, 600, 3375, 1830).center());
        QVERIFY(isPartOf(overTree, panel.folderTree()));
        QVERIFY(
            isPartOf(frame.childAt(twipsRect(120, 240, 3375, 315).center()), panel.driveList()));
        // The frame's corner and the strip between drive box and tree.
        QCOMPARE(frame.childAt(QPoint(1, 1)), nullptr);
        // 575 twips lies between the drive box's bottom (240 + 315 = 555) and the tree's top
        // (600), and 1000 lies inside both across, so this point is the frame's own strip.
        QCOMPARE(frame.childAt(QPoint(twipsToPixels(1000), twipsToPixels(575))), nullptr);
    }
};

QTEST_MAIN(TestFileSelectorPanel)
#include "tst_fileselectorpanel.moc"
