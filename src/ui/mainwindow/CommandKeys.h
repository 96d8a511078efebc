#pragma once

#include "ui/mainwindow/MainWindowControls.h"

#include <QKeyCombination>
#include <QString>

#include <span>

namespace tm2 {

// A command of the main window: its button, the key that clicks it and
// what it does, in words a screen reader says and a tooltip shows.
struct CommandKey {
    Control command;
    QKeyCombination key;
    const char* does;
};

// Every command of the main window, in the window's reading order. The key
// runs the command through its button's click, the one way a click, a key
// and a screen reader's press all take.
std::span<const CommandKey> commandKeys();

// The key that closes the main window, as its close box does.
constexpr QKeyCombination CloseWindowKey = Qt::CTRL | Qt::Key_Q;

// The key's text as the desktop shows it: "Ctrl+P", "Ins", "F1".
QString keyText(QKeyCombination key);

// What the command does, with its key: "Play the playlist (Ctrl+P)".
QString describeCommand(const CommandKey& command);

} // namespace tm2
