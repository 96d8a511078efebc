// The settings file: what shut-down writes reads back as the same values,
// both for values taken from any file start-up reads and for values made
// up from the input.
#include "FuzzSupport.h"

#include "core/fs/PathCodec.h"
#include "core/settings/CheckBoxNumber.h"
#include "core/settings/SettingsFile.h"
#include "core/settings/StartupShutdown.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <unistd.h>

namespace {

using namespace tm2;

// A path of file name bytes. A line of the file ends at a carriage return
// or a line feed, so a name holding either is more than the file can carry
// (as in a playlist file): those bytes are left out of the round trip.
QString pathBytes(FuzzedDataProvider& in) {
    QByteArray bytes = QByteArray::fromStdString(in.ConsumeRandomLengthString(40));
    bytes.replace('\r', '_');
    bytes.replace('\n', '_');
    return pathFromBytes(bytes);
}

double anyNumber(FuzzedDataProvider& in) {
    const double value = in.ConsumeFloatingPoint<double>();
    return std::isfinite(value) ? value : 0;
}

void checkReadsBack(const SettingsFileValues& values) {
    const QByteArray text = settingsFileText(values);
    const SettingsFileRead read = parseSettingsFile(text);
    FUZZ_CHECK(!read.damaged);
    FUZZ_CHECK(read.playerPath == values.playerPath);
    for (size_t i = 0; i < values.options.size(); ++i)
        FUZZ_CHECK(read.options[i] == values.options[i]);
    FUZZ_CHECK(read.windowTop == values.windowTop);
    FUZZ_CHECK(read.windowLeft == values.windowLeft);
    for (size_t i = 0; i < values.show.size(); ++i)
        FUZZ_CHECK(read.show[i] == values.show[i]);
    FUZZ_CHECK(read.lastPath == values.lastPath);
    FUZZ_CHECK(read.playlistPaths == values.playlistPaths);
}

// Start-up reads the input as a settings file; shut-down writes what the
// variables and windows then hold; that file, read at the next start-up,
// gives the same variables.
void checkStartupShutdown(const QByteArray& contents) {
    const SettingsFileRead read = parseSettingsFile(contents);
    AppState state;
    const SettingsFileSteps steps = applySettingsFile(read, state.settings);
    if (read.windowTop && isUsableWindowPosition(*read.windowTop))
        FUZZ_CHECK(steps.windowTop == int(*read.windowTop));

    ShutdownWindows windows;
    for (size_t i = 0; i < OptionKeys.size(); ++i)
        windows.setupBoxes[i] = checkBoxNumber(state.settings.*OptionKeys[i].variable).value_or(0);
    windows.windowTop = steps.windowTop.value_or(0);
    windows.windowLeft = steps.windowLeft.value_or(0);
    windows.selectorFolder = steps.lastFolder.value_or(QString());
    for (const QString& path : read.playlistPaths)
        state.playlist.append(PlaylistRow{.path = path});
    const SettingsFileValues values = settingsFileValues(state, windows);
    checkReadsBack(values);

    AppState next;
    applySettingsFile(parseSettingsFile(settingsFileText(values)), next.settings);
    FUZZ_CHECK(next.settings.EXENAME == state.settings.EXENAME);
    for (const SettingKey& key : DisplaySwitchKeys)
        FUZZ_CHECK(next.settings.*key.variable == state.settings.*key.variable);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const QByteArray contents(reinterpret_cast<const char*>(data), qsizetype(size));
    checkStartupShutdown(contents);

    FuzzedDataProvider in(data, size);
    SettingsFileValues values;
    values.playerPath = pathBytes(in);
    for (double& option : values.options) {
        // Anything a check box takes: 0, 1, 2, or a number near one.
        option = anyNumber(in);
        if (!fitsCheckBox(option))
            option = in.ConsumeIntegralInRange(0, 2);
    }
    values.windowTop = anyNumber(in);
    values.windowLeft = anyNumber(in);
    for (double& show : values.show) {
        show = anyNumber(in);
        if (!fitsCheckBox(show))
            show = in.ConsumeIntegralInRange(0, 2);
    }
    values.lastPath = pathBytes(in);
    const int songs = in.ConsumeIntegralInRange(0, 8);
    for (int i = 0; i < songs; ++i)
        values.playlistPaths.append(pathBytes(in));
    checkReadsBack(values);

    // The file written to disk holds exactly that text.
    fuzz::Scratch& scratch = fuzz::Scratch::instance();
    const QByteArray fileName = scratch.path(SettingsFileName);
    FUZZ_CHECK(writeSettingsFile(pathFromBytes(fileName), values));
    FUZZ_CHECK(fuzz::readWholeFile(fileName) == settingsFileText(values));
    ::unlink(fileName.constData());
    return 0;
}
