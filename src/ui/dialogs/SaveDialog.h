#pragma once

#include "core/AppState.h"
#include "ui/widgets/FlatButton.h"

#include <QDateTime>
#include <QDialog>

#include <functional>

class QCheckBox;
class QGroupBox;
class QLineEdit;

namespace tm2 {

class FileList;
class Drives;
class FileSelectorPanel;
class Host;

// The save dialog ("Save Playlist"): writes the playlist to the file named
// in its name box, as a playlist file or, with "Save as Inventory" ticked,
// as an inventory listing. Its own drive list, folder tree and file list
// start at the main window's folder and help fill the name box; the name
// box alone says where the file goes. A save that fails is reported and
// leaves the dialog open.
//
// It is made anew for every opening. `dir1Change` lists the main window's
// folder again after a playlist file was written; `setTop` restores the
// main window's order whenever the dialog closes.
class SaveDialog : public QDialog {
    Q_OBJECT
public:
    SaveDialog(const AppState& state, Host& host, const QString& folder,
               std::function<void()> dir1Change, std::function<void()> setTop, QWidget* parent);

    // Lists `drives` in the drive box; they must outlive the dialog.
    void setDrives(const Drives& drives);

    // Where the listing's date and time come from (the system clock unless set).
    void setClock(std::function<QDateTime()> clock) { clock_ = std::move(clock); }

    QString nameBoxText() const;

    void done(int result) override;

private:
    void buildFileSelector();
    void buildSaveAs();
    void buildButtons();
    void setUpHover();
    void offerTarget(const QStringList& endings);
    void switchKind();
    void okay();

    const AppState& state_;
    Host& host_;
    std::function<void()> dir1Change_;
    std::function<void()> setTop_;
    std::function<QDateTime()> clock_ = [] { return QDateTime::currentDateTime(); };

    QGroupBox* buttonsFrame_ = nullptr;   // Frame1
    QGroupBox* inventoryFrame_ = nullptr; // Frame2
    QGroupBox* saveAsFrame_ = nullptr;    // Frame3
    QGroupBox* selectorFrame_ = nullptr;  // Frame4
    FileSelectorPanel* selector_ = nullptr;
    FileList* fileList_ = nullptr;      // File1
    QLineEdit* saveNameBox_ = nullptr;  // Text1
    QCheckBox* inventoryBox_ = nullptr; // Check1, "Save as Inventory"
    FlatButton okayButton_;             // Command1 / Label2
    FlatButton cancelButton_;           // Command2 / Label3
};

} // namespace tm2
