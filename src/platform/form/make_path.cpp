#include "platform/form/make_path.h"

#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "platform/form/files.h"

namespace form {
namespace {

bool IsFolder(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

int MakeSureDirectoryPathExists(const Text& path) {
    const std::string native = NativePath(path);
    const std::size_t last = native.rfind('/');
    if (last == std::string::npos) return 1;  // no folder named
    // Each prefix that ends before a separator names one folder; empty components (doubled separators)
    // and the root add none.
    for (std::size_t end = native.find('/', 1); end != std::string::npos && end <= last;
         end = native.find('/', end + 1)) {
        if (native[end - 1] == '/') continue;
        const std::string folder = native.substr(0, end);
        if (IsFolder(folder)) continue;
        if (mkdir(folder.c_str(), 0777) != 0 && !(errno == EEXIST && IsFolder(folder))) return 0;
    }
    return last == 0 || IsFolder(native.substr(0, last + 1)) ? 1 : 0;
}

}  // namespace form
