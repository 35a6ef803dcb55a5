#pragma once
// Passing the previewed picture on: to the clipboard, or to a file in a folder the user picks.
#include "base/text.h"

// The HTML that the clipboard copy hands to the document: 11 lines, each ended by CR LF, 150 bytes.
// The picture file's path takes the place of the marker.
inline constexpr char kClipboardHtmlTemplate[] =
    "<!DOCTYPE html>\r\n"
    "<html>\r\n"
    "<head>\r\n"
    "<title>Copy Gif Image</title>\r\n"
    "</head>\r\n"
    "\r\n"
    "<body>\r\n"
    "<img src=\"[&GifFileName]\"  alt=\"\" id=\"img\" />\r\n"
    "</body>\r\n"
    "\r\n"
    "</html>\r\n";
inline constexpr char kGifFileNameMarker[] = "[&GifFileName]";

// Clicks on 按钮_复制到粘贴板 and 按钮_保存到本地.
void OnCopyClick();
void OnSaveClick();

// Has the HTML document copy an image element whose source is the picture file at path: 1 when the
// copy command reported success, 0 otherwise.
int CopyPictureToClipboard(const Text& path);
