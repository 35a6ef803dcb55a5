#pragma once
// Special folders.
#include "base/text.h"

namespace form {

inline constexpr int CSIDL_APPDATA = 0x001A;

// The user's application-data folder ($XDG_DATA_HOME, else $HOME/.local/share) with a trailing "/", as
// a code page 936 text; the empty text when it cannot be determined, or for any other folder.
Text SpecialFolder(int folder);

}  // namespace form
