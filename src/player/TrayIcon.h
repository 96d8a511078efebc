#pragma once

#include "playlist/Shuffle.h"

#include <QString>

#include <functional>

namespace tm2 {

// The mouse messages a tray icon reports, by number.
namespace TrayMessage {
constexpr int LeftButtonDown = 513;
constexpr int LeftButtonDoubleClick = 515;
constexpr int RightButtonDown = 516;
} // namespace TrayMessage

// One icon in the desktop's system tray, as a tray form owns it. Its
// picture is fixed when it is made; the tray form decides when the icon is
// put in, changed or taken out.
class TrayIcon {
public:
    using MessageReceiver = std::function<void(int message)>;

    virtual ~TrayIcon() = default;

    // Whether the desktop shows a tray. Without one an icon cannot be seen,
    // so nothing may be hidden behind it.
    virtual bool trayAvailable() const = 0;
    // Puts the icon into the tray with `tooltip` (empty: no tooltip).
    virtual void add(const QString& tooltip) = 0;
    // Changes the tooltip of the icon in the tray.
    virtual void modify(const QString& tooltip) = 0;
    // Takes the icon out of the tray.
    virtual void remove() = 0;
    // Shows `frame` of the shuffle animation as the icon's picture;
    // OwnIcon brings its own picture back.
    virtual void setPicture(TrayFrame frame) = 0;
    // `receiver` gets the icon's mouse messages (TrayMessage) from now on.
    virtual void setMessageReceiver(MessageReceiver receiver) = 0;
};

} // namespace tm2
