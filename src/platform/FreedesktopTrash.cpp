#include "platform/FreedesktopTrash.h"

#include "core/fs/PathCodec.h"

#include <gio/gio.h>

#include <dlfcn.h>

namespace tm2 {

// The four GIO calls a move makes, found in the loaded library (the two
// GLib ones through its dependencies).
struct FreedesktopTrash::Gio {
    GFile* (*fileNewForPath)(const char* path) = nullptr;
    gboolean (*fileTrash)(GFile* file, GCancellable* cancellable, GError** error) = nullptr;
    void (*objectUnref)(gpointer object) = nullptr;
    void (*errorFree)(GError* error) = nullptr;
};

namespace {

template <class Function> bool findSymbol(void* library, const char* name, Function& function) {
    // dlsym hands out a data pointer; POSIX guarantees it converts to a
    // function pointer.
    function = reinterpret_cast<Function>(::dlsym(library, name));
    return function != nullptr;
}

} // namespace

FreedesktopTrash::FreedesktopTrash(QByteArray gioLibrary) : gioLibrary_(std::move(gioLibrary)) {}

FreedesktopTrash::~FreedesktopTrash() = default;

const FreedesktopTrash::Gio* FreedesktopTrash::gio() {
    if (loadTried_)
        return gio_.get();
    loadTried_ = true;
    // GIO registers types with GLib's type system, which cannot take them
    // back: the library stays loaded for the rest of the process.
    void* library = ::dlopen(gioLibrary_.constData(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!library)
        return nullptr;
    auto gio = std::make_unique<Gio>();
    if (findSymbol(library, "g_file_new_for_path", gio->fileNewForPath) &&
        findSymbol(library, "g_file_trash", gio->fileTrash) &&
        findSymbol(library, "g_object_unref", gio->objectUnref) &&
        findSymbol(library, "g_error_free", gio->errorFree))
        gio_ = std::move(gio);
    return gio_.get();
}

bool FreedesktopTrash::moveToTrash(const QString& path) {
    const Gio* const gio = this->gio();
    if (!gio)
        return false;
    // GIO takes the file by its bytes and writes the trash record's Path=
    // percent-encoded, so a name with "%", a line break or a byte that is
    // not UTF-8 is restored under its own name. It uses the home trash for
    // files of the home volume and the trash folder at the top of any other
    // volume; it never copies across volumes and never deletes.
    GFile* const file = gio->fileNewForPath(pathToBytes(path).constData());
    GError* failure = nullptr;
    const bool trashed = gio->fileTrash(file, nullptr, &failure) != FALSE;
    if (failure)
        gio->errorFree(failure);
    gio->objectUnref(file);
    return trashed;
}

} // namespace tm2
