#pragma once
// Files by code page 936 path texts. Both "\" and "/" separate folders; the text is converted to UTF-8
// for the file system.
#include "base/text.h"
#include "base/window_ref.h"

namespace form {

// The whole content; the empty buffer when the file is missing, unreadable or empty.
ByteBuffer ReadFile(const Text& path);

// Replaces the file's content with bytes (an empty buffer leaves an empty file). The new content is
// written to a temporary file beside it and renamed over it, so a reader sees the old or the new content
// whole. Folders are not created; an empty path writes nothing. 1 on success, 0 on failure.
int WriteFile(const Text& path, const ByteBuffer& bytes);

// Writes the picture that a picture box holds, as WriteFile writes bytes, without a copy of them. On the
// UI thread the writing runs off it (RunOffUiThread), so a picture of any size keeps the windows
// answering.
int WritePictureFile(const Text& path, ControlRef pictureBox);

// True when the path names an existing file or folder.
bool FileExists(const Text& path);

// The file system's form of a path text.
std::string NativePath(const Text& path);

}  // namespace form
