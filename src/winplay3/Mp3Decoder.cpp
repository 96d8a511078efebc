#include "winplay3/Mp3Decoder.h"

#include "core/fs/PathCodec.h"

#include <mpg123.h>

#include <algorithm>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace tm2::winplay3 {

namespace {

void initialiseLibrary() {
    static std::once_flag once;
    std::call_once(once, [] { mpg123_init(); });
}

} // namespace

Mp3Decoder::Mp3Decoder() {
    initialiseLibrary();
    int error = MPG123_OK;
    handle_ = mpg123_new(nullptr, &error);
    if (handle_ == nullptr) {
        error_ = QString::fromLatin1(mpg123_plain_strerror(error));
        return;
    }
    mpg123_param2(handle_, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_FORCE_STEREO | MPG123_GAPLESS,
                  0.0);
    // A full frame index: seeking lands on the frame it should, not on a guess.
    mpg123_param2(handle_, MPG123_INDEX_SIZE, -1000, 0.0);
    // One output format for every song, so the device need not change.
    mpg123_format_none(handle_);
    const long* rates = nullptr;
    std::size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (std::size_t i = 0; i < rateCount; ++i)
        mpg123_format(handle_, rates[i], MPG123_STEREO, MPG123_ENC_SIGNED_16);
}

Mp3Decoder::~Mp3Decoder() {
    close();
    if (handle_ != nullptr)
        mpg123_delete(handle_);
}

void Mp3Decoder::setError() {
    error_ = QString::fromLocal8Bit(mpg123_strerror(handle_));
}

bool Mp3Decoder::open(const QString& path) {
    close();
    if (handle_ == nullptr)
        return false;
    const int fd = openPath(path, O_RDONLY | O_NONBLOCK);
    if (fd < 0) {
        error_ = QStringLiteral("cannot be opened");
        return false;
    }
    // libmpg123 reads from the descriptor; it stays ours to close.
    if (mpg123_open_fd(handle_, fd) != MPG123_OK) {
        setError();
        ::close(fd);
        return false;
    }
    fd_ = fd;
    int encoding = 0;
    if (mpg123_getformat(handle_, &rate_, &channels_, &encoding) != MPG123_OK ||
        mpg123_scan(handle_) != MPG123_OK) {
        setError();
        close();
        return false;
    }
    const off_t length = mpg123_length(handle_);
    totalSamples_ = length > 0 ? length : 0;
    open_ = true;
    error_.clear();
    return true;
}

void Mp3Decoder::close() {
    if (handle_ != nullptr)
        mpg123_close(handle_);
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    open_ = false;
    rate_ = 0;
    channels_ = 0;
    totalSamples_ = 0;
}

qint64 Mp3Decoder::position() const {
    if (!open_)
        return 0;
    // On damaged data a seek can land past the length the scan found; the
    // position shown never runs beyond the song's end.
    const qint64 at = std::max<qint64>(mpg123_tell(handle_), 0);
    return totalSamples_ > 0 ? std::min(at, totalSamples_) : at;
}

bool Mp3Decoder::seek(qint64 sample) {
    if (!open_)
        return false;
    const qint64 target = std::clamp<qint64>(sample, 0, totalSamples_);
    return mpg123_seek(handle_, static_cast<off_t>(target), SEEK_SET) >= 0;
}

void Mp3Decoder::setVolume(double factor) {
    if (handle_ != nullptr)
        mpg123_volume(handle_, std::clamp(factor, 0.0, 1.0));
}

std::size_t Mp3Decoder::blockSize() const {
    return mpg123_outblock(handle_);
}

Mp3Decoder::Read Mp3Decoder::read(unsigned char* buffer, std::size_t size, std::size_t& got) {
    got = 0;
    if (!open_)
        return Read::Done;
    for (;;) {
        const int result = mpg123_read(handle_, buffer, size, &got);
        if (result == MPG123_OK)
            return Read::Data;
        if (result == MPG123_DONE)
            return got > 0 ? Read::Data : Read::Done;
        if (result == MPG123_NEW_FORMAT) {
            // Forced to stereo 16-bit; only the rate can change mid-stream.
            int encoding = 0;
            mpg123_getformat(handle_, &rate_, &channels_, &encoding);
            if (got > 0)
                return Read::Data;
            continue;
        }
        if (result == MPG123_NEED_MORE && got > 0)
            return Read::Data;
        setError();
        return Read::Failed;
    }
}

} // namespace tm2::winplay3
