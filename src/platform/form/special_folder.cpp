/*
 * Finds the user's application-data folder from the environment and returns it as a code page 936
 * path ending in '/'.
 */
#include "platform/form/special_folder.h"

#include <cstdlib>
#include <string>

#include "platform/codepage/codepage.h"

namespace form {

Text SpecialFolder(int folder) {
    if (folder != CSIDL_APPDATA) return Text();
    std::string path;
    const char* data = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    // A relative or empty XDG_DATA_HOME is ignored, and HOME is used instead.
    if (data != nullptr && data[0] == '/') {
        path = data;
    } else if (home != nullptr && home[0] != '\0') {
        path = std::string(home) + "/.local/share";
    } else {
        return Text();
    }
    if (path.back() != '/') path += '/';
    return codepage::Utf8ToCp936(path);
}

}  // namespace form
