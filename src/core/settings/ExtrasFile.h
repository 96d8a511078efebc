#pragma once

#include <QString>

namespace tm2 {

// The options that are not in the settings file, whose lines are fixed,
// live in a small INI file of their own in the same folder.
inline constexpr char ExtrasFileName[] = "tumblemix2-extras.ini";

struct Extras {
    bool readModernTags = false; // ID3v2 and APE tags, exact play times
};

// The extras file beside `settingsFile`; empty when that is empty.
QString extrasFilePath(const QString& settingsFile);

// The extras the file holds. A file that is missing, is not a regular file
// or that another user wrote or could have written (judged as the working
// folder's settings file is) gives the defaults.
Extras readExtrasFile(const QString& fileName);

// Writes the file as the settings file is written (atomically, the earlier
// file kept whole on failure). A file another user could have put there is
// left alone. A missing file is written only for values other than the
// defaults, so that a user who never changes them gets no new file. False
// on any failure.
bool storeExtrasFile(const QString& fileName, const Extras& extras);

} // namespace tm2
