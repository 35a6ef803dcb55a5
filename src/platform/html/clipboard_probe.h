#pragma once
// What tests of the application see of the clipboard, without the toolkit.
#include "base/text.h"

namespace html::probe {

// The clipboard's data in a format ("image/gif", "text/uri-list" …); the empty buffer when it has none.
ByteBuffer ClipboardData(const char* format);
// Empties the clipboard.
void ClearClipboard();

}  // namespace html::probe
