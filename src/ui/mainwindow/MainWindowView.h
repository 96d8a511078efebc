#pragma once

#include "playlist/DisplayLine.h"

#include <QString>
#include <QStringList>

class QWidget;

namespace tm2 {

class Drives;

// What the main window's controllers may ask of the window itself, beside
// the state, the host, the two lists and the flat buttons they are given.
class MainWindowView {
public:
    virtual ~MainWindowView() = default;

    // The window: parent of the menus and dialogs the commands open.
    virtual QWidget* widget() = 0;
    virtual DisplaySwitches displaySwitches() const = 0;
    // The folder the file selector shows, and the drive roots it offers.
    virtual QString selectorFolder() const = 0;
    virtual QStringList driveRoots() const = 0;
    virtual const Drives& drives() const = 0;
    // Shows the selector's folder, files and folder list as the state holds them.
    virtual void showSelector() = 0;

    // The window's public procedures.
    virtual void Dir1_Change() = 0;
    virtual void RefreshList1() = 0;
    virtual void RefreshList2() = 0;
    virtual void SetTop() = 0;
};

} // namespace tm2
