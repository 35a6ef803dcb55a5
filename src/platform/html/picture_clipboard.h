#pragma once
// Puts pictures held in files on the clipboard so that other programs paste the pictures themselves.
#include <string>
#include <vector>

namespace html {

// For the image sources given (UTF-8 paths as above; empty ones are passed over) the clipboard gets,
// as a browser copies images: the first file's exact bytes as "image/gif" (whatever their format);
// as "text/html" an <img> of each whose src is the picture itself, a data: URL of the file's bytes in
// base64 with the type their signature names (GIF, PNG, JPEG, BMP, WebP), or the file's URL when the
// file holds no picture of these types or one of more than 16 MB; the file URLs as "text/uri-list" and
// as "x-special/gnome-copied-files" (for "copy"). A missing, unreadable or empty file leaves out
// "image/gif" and its inline picture only, as a browser's copy of a broken image would. The files are
// read and the formats made off the UI thread (form::RunOffUiThread); the clipboard is set on the UI
// thread through the kit's hand-off (the caller waits when it is another thread).
// False when nothing was put on the clipboard: no source, no GUI application, or the clipboard refused.
bool CopyPicturesToClipboard(const std::vector<std::string>& sources);

}  // namespace html
