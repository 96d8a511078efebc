#include "mp3/TrackTime.h"

#include <charconv>
#include <iterator>
#include <limits>
#include <vector>

namespace tm2 {

int BitratePass::bitrate(std::uint8_t versionByte, std::uint8_t bitrateByte) {
    // The whole byte is matched: a set padding, private or sampling bit
    // falls to the default.
    constexpr std::uint8_t mpeg2WithChecksum = 242;
    switch (bitrateByte) {
    case 16:
        return last_ = 8;
    case 32:
        return last_ = 16;
    case 48:
        return last_ = 24;
    case 64:
        return last_ = 32;
    case 80:
    case 96:
        return last_; // no entry: the previous file's bitrate stands
    case 112:
        return last_ = versionByte == mpeg2WithChecksum ? 56 : 96;
    case 128:
        return last_ = versionByte == mpeg2WithChecksum ? 64 : 112;
    case 144:
        return last_ = 128;
    case 160:
        return last_ = 96;
    case 176:
        return last_ = 112;
    case 192:
        return last_ = 128;
    case 208:
        return last_ = 256;
    default:
        return last_ = 128;
    }
}

int estimateSeconds(qint64 length, int kbps) {
    if (kbps <= 0 || length <= 0)
        return 0;
    const double seconds = (double(length) * 8.0 / 1000.0) / double(kbps);
    if (seconds >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return static_cast<int>(seconds);
}

namespace {

QString formattedTime(int seconds) {
    const int minutes = seconds / 60;
    const int rest = seconds - 60 * minutes;
    // " ", at least two digits of minutes, ":", two digits of seconds.
    char text[24] = {' ', '0'};
    char* const digitsAt = minutes >= 0 && minutes < 10 ? text + 2 : text + 1;
    char* out = std::to_chars(digitsAt, std::end(text), minutes).ptr;
    *out++ = ':';
    if (rest >= 0 && rest < 10)
        *out++ = '0';
    out = std::to_chars(out, std::end(text), rest).ptr;
    return QString::fromLatin1(text, out - text);
}

} // namespace

QString TrackTime(int seconds) {
    // A pass gives every row a time text. Those of the first hundred
    // minutes are made once per thread and shared by all the rows showing
    // them, which saves an allocation and its memory per row.
    constexpr int sharedTimes = 6000;
    if (seconds < 0 || seconds >= sharedTimes)
        return formattedTime(seconds);
    thread_local std::vector<QString> made(sharedTimes);
    QString& text = made[static_cast<size_t>(seconds)];
    if (text.isNull())
        text = formattedTime(seconds);
    return text;
}

} // namespace tm2
