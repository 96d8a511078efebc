#pragma once

#include "player/TrayIcon.h"

#include <QString>

#include <functional>

namespace tm2 {

// A hidden form that owns at most one tray icon (`frmTrayIcon` for the main
// window, `Winplay3Icon` for the player) and reports the icon's mouse
// messages to its owner.
class TrayForm {
public:
    using Callback = std::function<void(int message)>;

    // The icon is not put into the tray until setIconInTray asks for it.
    explicit TrayForm(TrayIcon& icon);
    ~TrayForm();
    TrayForm(const TrayForm&) = delete;
    TrayForm& operator=(const TrayForm&) = delete;

    // Whether the icon is in the tray.
    bool iconInTray = false;

    // The form's caption, which is the icon's tooltip (empty: none). A
    // tooltip holds at most 63 characters.
    void setCaption(const QString& caption);
    // `onIconMessage` receives the icon's button messages.
    void SetCallback(Callback onIconMessage);
    // True: puts the icon into the tray, or updates it when it is there
    // already. False: takes it out when it is there.
    void setIconInTray(bool inTray);

    // The shuffle animation: when `frame` differs from the picture the icon
    // holds, the icon takes it and is updated in the tray.
    void showFrame(TrayFrame frame);

    // Whether the desktop shows a tray the icon can be seen in.
    bool trayAvailable() const;

private:
    void iconMessage(int message);

    TrayIcon& icon_;
    Callback onIconMessage_;
    QString caption_;
    bool busy_ = false;
    TrayFrame picture_ = TrayFrame::OwnIcon;
};

} // namespace tm2
