/*
 * Handles the copy and save buttons for the previewed picture. Copying writes the preview box's
 * picture to a fixed file below the application-data folder, writes HTML naming that file into the
 * system's HTML document, and runs the copy command on a control range holding the image element;
 * a message box reports the outcome. Saving writes the picture's bytes under a random name in a
 * folder the user picks.
 */
#include "app/clipboard_save.h"

#include <cstdint>

#include "app/app_texts.h"
#include "text/text_ops.h"
#include "app/window_templates.h"
#include "platform/form/files.h"
#include "platform/form/folder_browser.h"
#include "platform/form/message_box.h"
#include "platform/form/special_folder.h"
#include "platform/html/com_object.h"
#include "platform/kit/control_properties.h"

namespace {

// The clipboard picture file, below the application-data folder.
constexpr char kClipboardPictureName[] = "Quillmar\\1.gif";
// The HTML document of the system's HTML engine.
constexpr char kHtmlDocumentClass[] = "{25336920-03F9-11CF-8FD0-00AA00686F13}";

}  // namespace

void OnCopyClick() {
    const Text path = ConcatText(form::SpecialFolder(form::CSIDL_APPDATA), kClipboardPictureName);
    form::WritePictureFile(path, MainControl(kPreviewBox));
    if (CopyPictureToClipboard(path) == 1) {
        form::ShowMessageBox(kCopySucceeded, 0);
    } else {
        form::ShowMessageBox(kCopyFailed, 0);
    }
}

int CopyPictureToClipboard(const Text& path) {
    const Text html =
        ReplaceText(kClipboardHtmlTemplate, kGifFileNameMarker, path, std::nullopt, std::nullopt, true);
    com::Object document = com::Object::Create(kHtmlDocumentClass);
    document.Call("write", {html});
    com::Object body = document.GetObjectProperty("body");
    com::Object range = body.CallObject("createControlRange", {});
    body.Clear();
    com::Object element = document.CallObject("getElementById", {"img"});
    range.Call("add", {element});
    // The copy command's answer decides the return value; the objects are cleared after it either
    // way.
    const bool copied = range.CallBool("execCommand", {"copy", false, std::int32_t{0}});
    document.Clear();
    range.Clear();
    element.Clear();
    return copied ? 1 : 0;
}

void OnSaveClick() {
    const Text folder = form::BrowseForFolder(kSaveFolderTitle);
    // An empty path means no folder was chosen: the user is told and nothing is written.
    if (folder.empty()) {
        form::ShowMessageBox(kNoSaveFolder, 0);
        return;
    }
    // Both numbers have four digits, so names are eight digits long, e.g. 1234 and 6000 give
    // folder\12346000.gif.
    const std::int32_t a = RandomInRange(1111, 9999);
    const std::int32_t b = RandomInRange(5555, 8888);
    const Text name = ConcatText(folder, "\\", ToText(a), ToText(b), ".gif");
    form::WriteFile(name, kit::Picture(MainControl(kPreviewBox)));
}
