#pragma once
// The folder browser: a dialog with a title and an edit box for typing a folder, owned by the active
// program window. Every program window is disabled while it is open; afterwards each gets its former
// enabled state back and the formerly active window is made active again. A test hook can take the
// place of the dialog.
#include <functional>
#include <string>

#include "base/text.h"
#include "base/window_ref.h"

namespace form {

// Shows the browser on the UI thread and returns the chosen folder as a code page 936 path, without a
// trailing separator except at the root; the empty text when the user cancels, and for a folder whose
// path code page 936 cannot represent (such a folder cannot be named by the program's file operations).
Text BrowseForFolder(const Text& title);

struct FolderBrowserCall {
    Text title;
    WindowHandle owner = 0;  // the active program window when the browser opened; 0 for none
};
// The hook answers with the folder as the file system names it (UTF-8), or the empty string to cancel.
using FolderBrowserHook = std::function<std::string(const FolderBrowserCall&)>;

// With a hook set, no dialog is shown: the hook runs on the UI thread in its place, while the program's
// windows are disabled, and its answer is taken as the chosen folder. An empty hook shows the dialog again.
void SetFolderBrowserHook(FolderBrowserHook hook);

}  // namespace form
