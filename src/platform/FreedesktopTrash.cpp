#include "platform/FreedesktopTrash.h"

#include "core/fs/PathCodec.h"

#include <gio/gio.h>

#include <memory>

namespace tm2 {

namespace {

struct ObjectUnref {
    void operator()(GFile* file) const { g_object_unref(file); }
};

struct ErrorFree {
    void operator()(GError* error) const { g_error_free(error); }
};

} // namespace

bool FreedesktopTrash::moveToTrash(const QString& path) {
    // GIO takes the file by its bytes and writes the trash record's Path=
    // percent-encoded, so a name with "%", a line break or a byte that is
    // not UTF-8 is restored under its own name. It uses the home trash for
    // files of the home volume and the trash folder at the top of any other
    // volume; it never copies across volumes and never deletes.
    const std::unique_ptr<GFile, ObjectUnref> file(
        g_file_new_for_path(pathToBytes(path).constData()));
    GError* failure = nullptr;
    const bool trashed = g_file_trash(file.get(), nullptr, &failure) != FALSE;
    const std::unique_ptr<GError, ErrorFree> error(failure);
    return trashed;
}

} // namespace tm2
