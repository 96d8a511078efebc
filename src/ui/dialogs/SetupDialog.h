#pragma once

#include "ui/widgets/FlatButton.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QGroupBox;
class QLineEdit;

namespace tm2 {

struct Settings;
class Host;
class FileList;
class Drives;
class FileSelectorPanel;
class FolderTree;

// The Setup dialog ("Tumblemix Setup"): where the player program is and
// seven yes-or-no options. "Okay" (also Enter) stores the location box into
// `EXENAME` unchanged and the boxes into the seven option variables;
// "Cancel", Escape and a close request from the window manager store
// nothing, on a first run as well.
//
// Unloading is the caller's part: connect to finished() to enable and show
// the main window and then apply SetTop. While it is loaded, its boxes are
// the live copy of the options that the settings writer reads (check());
// while it is not, the writer reads the boxes a dialog loaded from the
// variables would have (setupBoxesFromVariables()).
class SetupDialog : public QDialog {
    Q_OBJECT
public:
    // Where the seven option boxes come from when the dialog is loaded.
    enum class LoadFrom {
        Variables,   // the option variables
        NoValuesYet, // start-up, before the variables have their start values: all cleared
    };

    // Its messages go to `host`.
    SetupDialog(Settings& settings, Host& host, const LoadFrom from, QWidget* parent);

    // Lists `drives` in the drive box; they must outlive the dialog.
    void setDrives(const Drives& drives);

    // Option box n, 1 to 7 (`Check1` .. `Check7`).
    QCheckBox* check(int n) const;
    // The box below the seven (`Check8`): read ID3v2 and APE tags and exact
    // play times. Loaded and stored with the seven; kept in the extras file.
    QCheckBox* modernTagsCheck() const { return modernTagsCheck_; }
    // Sets the eight boxes from their variables.
    void setBoxesFromVariables();

    void setPlayerLocation(const QString& location);
    QString playerLocation() const;
    // What the location box holds once set to `location`: its first
    // LocationBoxMaxLength characters.
    static QString locationBoxText(const QString& location);
    static constexpr int LocationBoxMaxLength = 32767;

    FolderTree* folderTree() const { return folderTree_; }

private:
    void buildLocator();
    void buildOptions();
    void setUpHover();
    void okay();

    Settings& settings_;
    Host& host_;
    QGroupBox* optionsFrame_ = nullptr;  // Frame1
    QGroupBox* buttonsFrame_ = nullptr;  // Frame2
    QGroupBox* locatorFrame_ = nullptr;  // Frame3
    QGroupBox* locationFrame_ = nullptr; // Frame4, "Player Location"
    FileSelectorPanel* locator_ = nullptr;
    FolderTree* folderTree_ = nullptr;   // Dir2
    FileList* fileList_ = nullptr;       // File1
    QLineEdit* playerPathBox_ = nullptr; // Text1
    std::array<QCheckBox*, 7> checks_{};
    QCheckBox* modernTagsCheck_ = nullptr;
    FlatButton okayButton_;   // Command19 / Label2
    FlatButton cancelButton_; // Command1 / Label3
};

} // namespace tm2
