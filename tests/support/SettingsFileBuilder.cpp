/*
 * Builds the bytes of a settings file for tests. The constructor gives every line a default, and
 * the chained setters each change one part and return the builder. text() then writes the sections
 * in a fixed order, ending each line in CR LF. Numbers go through numberText and paths through
 * pathToBytes, so a test can compare what the program reads against known input.
 */
#include "support/SettingsFileBuilder.h"

#include "core/fs/PathCodec.h"

#include <QLocale>
#include <QtGlobal>

namespace tm2::test {

namespace {

// A number as the file has it: a blank before a number that is not
// negative, the shortest decimal form.
QByteArray numberText(double value) {
    const QByteArray digits = QByteArray::number(value, 'g', QLocale::FloatingPointShortest);
    // A value of 1 comes out as " 1" and -2.5 as "-2.5"; zero is not negative, so it gets the
    // blank: " 0".
    return value < 0 ? digits : ' ' + digits;
}

} // namespace

SettingsFileBuilder::SettingsFileBuilder()
    : playerPath_(QStringLiteral("/usr/bin/player")),
      options_{{
          {"Remember List =", &Settings::RememberOldList, 1},
          {"Auto Minimize =", &Settings::AutoMinimize, 0},
          {"Auto Clear =", &Settings::AutoClear, 0},
          {"Hide Paths =", &Settings::HidePaths, 0},
          {"Dos Lists =", &Settings::DosLists, 0},
          {"Always On Top =", &Settings::AlwaysOnTop, 0},
          {"Player Icon =", &Settings::PlayerIcon, 1},
      }},
      // The "Year =" line holds the album title switch and the "Album ="
      // line the year switch.
      displaySwitches_{{
          {"Artist =", &Settings::Show1, 1},
          {"Year =", &Settings::Show2, 1},
          {"Album =", &Settings::Show3, 1},
          {"Genre =", &Settings::Show4, 1},
          {"Time =", &Settings::Show5, 1},
      }},
      lastPath_(QStringLiteral("/")) {}

SettingsFileBuilder& SettingsFileBuilder::playerPath(const QString& path) {
    playerPath_ = path;
    return *this;
}

// Looks in the options first, then in the display switches, and the first line whose member
// pointer matches takes the value. A variable with a line in neither list stops the test through
// qFatal, so nothing is silently ignored.
SettingsFileBuilder& SettingsFileBuilder::set(double Settings::*variable, double value) {
    for (NumberLine& option : options_) {
        if (option.variable == variable) {
            option.value = value;
            return *this;
        }
    }
    for (NumberLine& displaySwitch : displaySwitches_) {
        if (displaySwitch.variable == variable) {
            displaySwitch.value = value;
            return *this;
        }
    }
    qFatal("the settings file has no line for this variable");
}

SettingsFileBuilder& SettingsFileBuilder::windowPosition(double top, double left) {
    windowTop_ = top;
    windowLeft_ = left;
    return *this;
}

SettingsFileBuilder& SettingsFileBuilder::lastPath(const QString& folder) {
    lastPath_ = folder;
    return *this;
}

SettingsFileBuilder& SettingsFileBuilder::songs(const QStringList& paths) {
    songs_ = paths;
    return *this;
}

QByteArray SettingsFileBuilder::text() const {
    QByteArray out;
    // Every line, the last one too, ends in CR LF.
    const auto line = [&out](const QByteArray& text) { out += text + "\r\n"; };
    line("[Winplay3]");
    line("Path = " + pathToBytes(playerPath_));
    // Sections are parted by a line holding a single blank, not by an empty line.
    line(" ");
    line("[Options]");
    for (const NumberLine& option : options_)
        line(option.key + numberText(option.value));
    line(" ");
    line("[Window position]");
    line("Window Top =" + numberText(windowTop_));
    line("Window Left =" + numberText(windowLeft_));
    line(" ");
    line("[Display Options]");
    for (const NumberLine& displaySwitch : displaySwitches_)
        line(displaySwitch.key + numberText(displaySwitch.value));
    line(" ");
    line("[Last Path]");
    line("Last Path = " + pathToBytes(lastPath_));
    line(" ");
    line("[Last Playlist]");
    // The playlist section has no keys: one path per line in the order given, and nothing at all
    // when songs_ is empty.
    for (const QString& song : songs_)
        line(pathToBytes(song));
    return out;
}

} // namespace tm2::test
