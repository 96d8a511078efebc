#pragma once

#include "playlist/DisplayLine.h"
#include "ui/dialogs/DisplayBoxes.h"
#include "ui/widgets/FlatButton.h"

#include <QDialog>

#include <array>
#include <functional>

class QCheckBox;
class QGroupBox;

namespace tm2 {

struct Settings;

// The Display Options dialog: which tag pieces the playlist's display lines
// show besides the title (`Show1` to `Show5`). "Apply" stores and rebuilds
// and stays open; "Okay" stores and rebuilds unless "Apply" already did
// with the same boxes; "Cancel", Escape and the close box store nothing.
//
// Built when first opened, the dialog then stays loaded for the whole run.
// Its boxes are the live copy of the switches that the rebuild reads
// (switches()); after each exec() the caller sets them back from the
// variables (setBoxesFromVariables()).
class DisplayOptionsDialog : public QDialog {
    Q_OBJECT
public:
    DisplayOptionsDialog(Settings& settings, std::function<void()> refreshList2,
                         std::function<void()> setTop, QWidget* parent);

    // 1 while "Apply" has put the current boxes into effect and no box has
    // been clicked since; 0 otherwise.
    int ApplyHit = 0;

    // Box n, 1 to 6 (`Check1` "Song Title" .. `Check6` "Time").
    QCheckBox* check(int n) const;

    // `Check2` to `Check6` from `Show1` to `Show5`.
    void setBoxesFromVariables();
    // `Check2` to `Check6` as `boxes` hold them, and back.
    void setBoxes(const DisplayBoxes& boxes);
    DisplayBoxes boxes() const;

    // The switches as the boxes stand; a piece is shown when its box's value
    // is exactly 1.
    DisplaySwitches switches() const;

    // Every close ends here: restores the window order and clears ApplyHit.
    void done(int result) override;

private:
    void buildBoxes();
    void buildButtons();
    void setUpHover();
    void storeBoxes();
    void apply();
    void okay();

    Settings& settings_;
    std::function<void()> refreshList2_;
    std::function<void()> setTop_;
    QGroupBox* boxesFrame_ = nullptr;   // Frame1
    QGroupBox* buttonsFrame_ = nullptr; // Frame2
    std::array<QCheckBox*, 6> checks_{};
    FlatButton okayButton_;   // Command1 / Label1
    FlatButton applyButton_;  // Command3 / Label2
    FlatButton cancelButton_; // Command2 / Label3
};

} // namespace tm2
