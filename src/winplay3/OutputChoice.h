#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace tm2::winplay3 {

// Where the player's sound goes, chosen by the environment variable
// WINPLAY3_OUTPUT: unset or empty the sound device, "null" no sound at the
// songs' real pace, "wav:PATH" a WAV file written as fast as it decodes.
struct OutputChoice {
    enum class Kind { Device, Null, Wav };
    Kind kind = Kind::Device;
    QByteArray wavPath{}; // bytes of the file name, for Kind::Wav
};

inline constexpr char outputVariable[] = "WINPLAY3_OUTPUT";

// The choice a variable's value names; an unknown value selects the device.
OutputChoice parseOutputChoice(QByteArrayView value);
OutputChoice outputChoiceFromEnvironment();

} // namespace tm2::winplay3
