#pragma once

#include <QObject>

namespace tm2 {

struct AppState;
class Form1Buttons;
class Form1View;
class Host;

// "Save": the save dialog, made anew at the file selector's folder. It
// saves an empty playlist as readily as a full one.
class FileController : public QObject {
public:
    FileController(const AppState& state, Host& host, const Form1Buttons& buttons,
                   Form1View& window);

private:
    void save();

    const AppState& state_;
    Host& host_;
    Form1View& window_;
};

} // namespace tm2
