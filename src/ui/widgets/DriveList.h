#pragma once

#include <QComboBox>

namespace tm2 {

// A drop-down list of the machine's drives (mounted volumes); each entry's
// text is the root folder of its volume.
class DriveList : public QComboBox {
    Q_OBJECT
public:
    explicit DriveList(QWidget* parent = nullptr);

    // Replaces the listed drives (normally those of driveRoots()).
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
};

} // namespace tm2
