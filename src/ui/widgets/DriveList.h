#pragma once

#include <QComboBox>

namespace tm2 {

class Drives;

// A drop-down list of the machine's drives (mounted volumes); each entry's
// text is the root folder of its volume. It lists the root folder alone
// until it is handed the machine's drives.
class DriveList : public QComboBox {
    Q_OBJECT
public:
    explicit DriveList(QWidget* parent = nullptr);

    // Lists `drives` and asks them which drive holds a folder; they must
    // outlive the list.
    void setDrives(const Drives& drives);

    // Replaces the listed drives.
    void setRoots(const QStringList& roots);
    QStringList roots() const;

    // Selects the drive that holds `folder` without reporting a choice.
    // When that volume is not listed, the listed drive nearest above the
    // folder is selected.
    void setDriveFor(const QString& folder);

    QString currentRoot() const { return currentText(); }

Q_SIGNALS:
    // The user picked a drive.
    void driveChosen(const QString& root);

protected:
    // Alt+Up and Alt+Down open the list, before any shortcut of the window.
    bool event(QEvent* event) override;

private:
    const Drives* drives_;
};

} // namespace tm2
