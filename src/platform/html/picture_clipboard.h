#pragma once
// Puts pictures held in files on the clipboard so that other programs paste the pictures themselves.
#include <string>
#include <vector>

namespace html {

// For the image sources given (UTF-8 paths as above; empty ones are passed over) the clipboard gets,
// as a browser copies images: the first file's exact bytes as "image/gif" (whatever their format),
// the HTML <img src="file:///..."> of each as "text/html", their file URLs as "text/uri-list" and as
// "x-special/gnome-copied-files" (for "copy"). A missing, unreadable or empty file leaves out
// "image/gif" only, as a browser's copy of a broken image would. The clipboard is set on the UI thread
// through the kit's hand-off (the caller waits when it is another thread). False when nothing was put on the clipboard: no
// source, no GUI application, or the clipboard refused.
bool CopyPicturesToClipboard(const std::vector<std::string>& sources);

}  // namespace html
