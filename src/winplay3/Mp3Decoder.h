#pragma once

#include <QString>

#include <cstddef>

struct mpg123_handle_struct;

namespace tm2::winplay3 {

// One song decoded by libmpg123 to 16-bit stereo samples. Any file can be
// opened; one in which no MPEG audio frame is found fails to open, and a
// damaged stream ends in Failed. Nothing here throws or crashes on bad input.
class Mp3Decoder {
public:
    Mp3Decoder();
    ~Mp3Decoder();
    Mp3Decoder(const Mp3Decoder&) = delete;
    Mp3Decoder& operator=(const Mp3Decoder&) = delete;

    // Opens the song `path` names (by its bytes) and indexes every frame,
    // so the length is exact and seeks land where asked. False with
    // errorText() set when it holds no MPEG audio.
    bool open(const QString& path);
    void close();
    bool isOpen() const { return open_; }

    long rate() const { return rate_; }
    int channels() const { return channels_; }
    // Sample frames of the whole song and of what was decoded so far.
    qint64 totalSamples() const { return totalSamples_; }
    qint64 position() const;
    bool seek(qint64 sample);
    // A linear factor on the decoded samples, 0 to 1.
    void setVolume(double factor);

    enum class Read { Data, Done, Failed };
    // Decodes the next block into `buffer`; `got` is its length in bytes.
    Read read(unsigned char* buffer, std::size_t size, std::size_t& got);
    // The largest block read() gives.
    std::size_t blockSize() const;

    QString errorText() const { return error_; }

private:
    void setError();

    mpg123_handle_struct* handle_ = nullptr;
    int fd_ = -1;
    bool open_ = false;
    long rate_ = 0;
    int channels_ = 0;
    qint64 totalSamples_ = 0;
    QString error_;
};

} // namespace tm2::winplay3
