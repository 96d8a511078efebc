#pragma once

#include <QString>

#include <optional>

namespace tm2 {

// The settings kept between runs. Numbers are kept as they were parsed; a
// flag counts as on when it equals 1, except `AutoMinimize` and `HidePaths`,
// which count as on whenever they are not 0.
struct Settings {
    QString EXENAME = QStringLiteral("/winplay3.exe");
    double RememberOldList = 0;
    double AutoMinimize = 0;
    double AutoClear = 0;
    double HidePaths = 0;
    double DosLists = 0;
    double AlwaysOnTop = 0;
    double PlayerIcon = 1;
    double Show1 = 1;               // artist piece
    double Show2 = 1;               // album title piece
    double Show3 = 1;               // year piece
    double Show4 = 1;               // genre piece
    double Show5 = 1;               // time piece
    std::optional<double> GoodTop;  // twips; no value until the timer first records it
    std::optional<double> GoodLeft; // twips
    // Not in the settings file: kept in the extras file beside it.
    bool ReadModernTags = false; // ID3v2 and APE tags, exact play times
};

inline bool isOn(double flag) {
    return flag == 1;
}
inline bool isNonZero(double flag) {
    return flag != 0;
}

} // namespace tm2
