// Numbers the system writes read back as the same number, and any text
// reads as a number that writes and reads back unchanged.
#include "FuzzSupport.h"

#include "core/NumberText.h"

#include <cmath>
#include <cstring>

namespace {

void checkWritten(double value) {
    using namespace tm2;
    const QString text = tm2::numberText(value);
    FUZZ_CHECK(!text.isEmpty());
    FUZZ_CHECK((text[0] == QLatin1Char('-')) == (value < 0));
    if (value >= 0)
        FUZZ_CHECK(text[0] == QLatin1Char(' '));
    FUZZ_CHECK(parseNumber(text) == value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tm2;
    // The input as text, read twice: as Latin-1 and as UTF-16.
    const QString latin = QString::fromLatin1(reinterpret_cast<const char*>(data), qsizetype(size));
    QString units(qsizetype(size / 2), Qt::Uninitialized);
    std::memcpy(units.data(), data, size / 2 * 2);
    for (const QString& text : {latin, units}) {
        const double value = parseNumber(text);
        FUZZ_CHECK(std::isfinite(value));
        checkWritten(value);
        // Blanks before the number change nothing.
        FUZZ_CHECK(parseNumber(QStringLiteral("  ") + text) == value);
    }

    // The input's first bytes as a double and as a whole number.
    if (size >= sizeof(double)) {
        double value;
        std::memcpy(&value, data, sizeof value);
        if (std::isfinite(value))
            checkWritten(value);
        long long whole;
        std::memcpy(&whole, data, sizeof whole);
        const QString text = numberText(whole);
        FUZZ_CHECK(text == (whole < 0 ? QString() : QStringLiteral(" ")) + QString::number(whole));
        const QString digits = twoDigits(whole);
        FUZZ_CHECK(digits.size() >= 2);
        FUZZ_CHECK(parseNumber(digits) == double(whole));
    }
    return 0;
}
