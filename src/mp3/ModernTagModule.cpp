#include "mp3/ModernTagModule.h"

#include "mp3/ModernTag.h"

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include <dlfcn.h>

namespace tm2 {

namespace {

// The folders the program looks in for its own libraries, its run path
// among them, as the dynamic loader expanded them. They are asked for, not
// left to dlopen: dlopen searches the run path of its caller, which under
// the sanitizers is their interceptor, not the program.
std::vector<std::string> programLibraryFolders() {
    void* const program = ::dlopen(nullptr, RTLD_NOW);
    Dl_serinfo size;
    if (!program || ::dlinfo(program, RTLD_DI_SERINFOSIZE, &size) != 0)
        return {};
    // Dl_serinfo holds pointers: its storage is aligned for them.
    std::vector<std::max_align_t> storage(size.dls_size / sizeof(std::max_align_t) + 1);
    auto* const info = reinterpret_cast<Dl_serinfo*>(storage.data());
    if (::dlinfo(program, RTLD_DI_SERINFOSIZE, info) != 0 ||
        ::dlinfo(program, RTLD_DI_SERINFO, info) != 0)
        return {};
    std::vector<std::string> folders;
    for (unsigned int i = 0; i < info->dls_cnt; ++i)
        folders.emplace_back(info->dls_serpath[i].dls_name);
    return folders;
}

// The module's entry point, looked up once, by the first reader on any
// thread; null when the module cannot be loaded.
TagLibModuleEntry moduleEntry() {
    static const TagLibModuleEntry entry = []() -> TagLibModuleEntry {
        void* module = nullptr;
        for (const std::string& folder : programLibraryFolders()) {
            // TagLib keeps static state of its own: the module stays loaded.
            module = ::dlopen((folder + '/' + TagLibModuleName).c_str(),
                              RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
            if (module)
                break;
        }
        if (!module) {
            std::fprintf(stderr, "tumblemix2: ID3v2 tags cannot be read: no %s\n",
                         TagLibModuleName);
            return nullptr;
        }
        // dlsym hands out a data pointer; POSIX guarantees it converts to a
        // function pointer.
        return reinterpret_cast<TagLibModuleEntry>(::dlsym(module, TagLibModuleEntryName));
    }();
    return entry;
}

} // namespace

ModernSongData readModernSong(int fd, qint64 length, std::span<const std::uint8_t> head,
                              std::span<const std::uint8_t> lastBytes) {
    ModernSongData song;
    if (const TagLibModuleEntry entry = moduleEntry())
        entry(fd, length, head.data(), head.size(), lastBytes.data(), lastBytes.size(), &song);
    return song;
}

} // namespace tm2
