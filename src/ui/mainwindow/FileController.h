#pragma once

#include <QObject>

namespace tm2 {

struct AppState;
class MainWindowButtons;
class MainWindowView;
class Host;

// "Save": the save dialog, made anew at the file selector's folder. It
// saves an empty playlist as readily as a full one.
class FileController : public QObject {
public:
    FileController(const AppState& state, Host& host, const MainWindowButtons& buttons,
                   MainWindowView& window);

private:
    void save();

    const AppState& state_;
    Host& host_;
    MainWindowView& window_;
};

} // namespace tm2
