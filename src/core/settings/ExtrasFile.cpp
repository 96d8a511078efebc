#include "core/settings/ExtrasFile.h"

#include "core/fs/PathFileSystem.h"
#include "core/fs/Paths.h"
#include "core/settings/SettingsFile.h"
#include "core/settings/SettingsLocation.h"

#include <QByteArrayList>

#include <optional>

namespace tm2 {

namespace {

const QString& modernTagsKey() {
    static const QString key = QStringLiteral("ReadId3v2TagsAndExactPlayTimes");
    return key;
}

// A value as QSettings reads a boolean: false when empty, "0" or "false".
bool isTrue(QByteArrayView value) {
    const QByteArray text = value.trimmed().toByteArray().toLower();
    return !text.isEmpty() && text != "0" && text != "false";
}

// The value of `key` in the INI text's general section (before any section
// or in "[General]"); none when it is not there.
std::optional<QByteArray> generalValue(const QByteArray& text, const QByteArray& key) {
    bool general = true;
    for (const QByteArray& rawLine : text.split('\n')) {
        const QByteArray line = rawLine.trimmed();
        if (line.startsWith('[')) {
            general = line == "[General]";
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (general && equals > 0 && line.first(equals).trimmed() == key)
            return line.sliced(equals + 1);
    }
    return std::nullopt;
}

} // namespace

QString extrasFilePath(const QString& settingsFile) {
    if (settingsFile.isEmpty())
        return {};
    return folderFilePath(absoluteFolderOf(settingsFile), QString::fromLatin1(ExtrasFileName));
}

Extras readExtrasFile(const QString& fileName) {
    if (fileName.isEmpty() || settingsFileDistrust(fileName))
        return {};
    // The same refusals as the settings file's reader: a named pipe, a
    // folder or a device in its place is passed over. The INI text is read
    // here rather than by QSettings, which would open a name of its own
    // that is not the path's bytes.
    const std::optional<QByteArray> text = readSettingsFileContents(fileName);
    if (!text)
        return {};
    Extras extras;
    if (const auto value = generalValue(*text, modernTagsKey().toLatin1()))
        extras.readModernTags = isTrue(*value);
    return extras;
}

bool storeExtrasFile(const QString& fileName, const Extras& extras) {
    if (fileName.isEmpty() || settingsFileDistrust(fileName))
        return false;
    if (!extras.readModernTags && !lstatPath(fileName))
        return true;
    // What QSettings writes for these values, written here so that the
    // file is replaced as the settings file is.
    const QByteArray text = "[General]\n" + modernTagsKey().toLatin1() + '=' +
                            (extras.readModernTags ? "true" : "false") + '\n';
    return writeSettingsText(fileName, text);
}

} // namespace tm2
