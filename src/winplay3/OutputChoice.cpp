/*
 * Turns a WINPLAY3_OUTPUT value into an OutputChoice.
 */
#include "winplay3/OutputChoice.h"

#include <QtGlobal>

namespace tm2::winplay3 {

OutputChoice parseOutputChoice(QByteArrayView value) {
    if (value == "null")
        return {OutputChoice::Kind::Null};
    // "wav:" with nothing after it falls through to the device.
    if (value.startsWith("wav:") && value.size() > 4)
        return {OutputChoice::Kind::Wav, value.sliced(4).toByteArray()};
    return {OutputChoice::Kind::Device};
}

OutputChoice outputChoiceFromEnvironment() {
    return parseOutputChoice(qgetenv(outputVariable));
}

} // namespace tm2::winplay3
