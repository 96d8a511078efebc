#include "winplay3/Id3v2Names.h"

#include "core/fs/PathCodec.h"
#include "core/fs/UniqueFd.h"

#include <mpg123.h>

#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>

namespace tm2::winplay3 {

namespace {

// A libmpg123 handle that only reads tags, one per thread: making a handle
// costs more than reading a tag, and a list's labels read many.
class TagReadingHandle {
public:
    TagReadingHandle() {
        static std::once_flag once;
        std::call_once(once, [] { mpg123_init(); });
        handle_ = mpg123_new(nullptr, nullptr);
        if (handle_ == nullptr)
            return;
        // No look at the file's end (for a length or an ID3v1 tag), and
        // no pictures stored.
        mpg123_param2(handle_, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_NO_PEEK_END, 0.0);
        mpg123_param2(handle_, MPG123_REMOVE_FLAGS, MPG123_PICTURE, 0.0);
    }
    ~TagReadingHandle() {
        if (handle_ != nullptr)
            mpg123_delete(handle_);
    }
    TagReadingHandle(const TagReadingHandle&) = delete;
    TagReadingHandle& operator=(const TagReadingHandle&) = delete;

    mpg123_handle* get() const { return handle_; }

private:
    mpg123_handle* handle_ = nullptr;
};

// A tag text (UTF-8 from libmpg123) up to its first NUL, with control
// characters and line breaks turned into blanks: it is shown on one line.
QString shownText(const mpg123_string* text) {
    if (text == nullptr || text->p == nullptr || text->fill == 0)
        return {};
    QString shown = QString::fromUtf8(text->p, qsizetype(::strnlen(text->p, text->fill)));
    for (QChar& c : shown) {
        const QChar::Category category = c.category();
        if (category == QChar::Other_Control || category == QChar::Separator_Line ||
            category == QChar::Separator_Paragraph)
            c = QLatin1Char(' ');
    }
    return shown;
}

} // namespace

std::optional<Id3v2Names> readId3v2Names(const QString& path) {
    thread_local TagReadingHandle handle;
    if (handle.get() == nullptr)
        return std::nullopt;
    // Not blocking: a FIFO or device under a song's name would hang here.
    const UniqueFd fd(openPath(path, O_RDONLY | O_NONBLOCK));
    struct stat info;
    if (!fd.isOpen() || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    // libmpg123 reads from the descriptor, which stays ours to close. The
    // tag is read on the way to the first frame.
    if (mpg123_open_fd(handle.get(), fd.get()) != MPG123_OK)
        return std::nullopt;
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    mpg123_getformat(handle.get(), &rate, &channels, &encoding);
    std::optional<Id3v2Names> names;
    mpg123_id3v1* v1 = nullptr;
    mpg123_id3v2* v2 = nullptr;
    if ((mpg123_meta_check(handle.get()) & MPG123_ID3) != 0 &&
        mpg123_id3(handle.get(), &v1, &v2) == MPG123_OK && v2 != nullptr)
        names = Id3v2Names{shownText(v2->title), shownText(v2->artist)};
    mpg123_close(handle.get());
    return names;
}

} // namespace tm2::winplay3
