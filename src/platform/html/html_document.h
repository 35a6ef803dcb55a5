#pragma once
// The HTML document class, as far as copying a picture goes: "write" the HTML text, property "body",
// on the body "createControlRange", "getElementById", on the range "add" (an element) and
// "execCommand"("copy", false, 0). The document keeps its img elements with their id and src.
#include "platform/html/com_object.h"

namespace html {

inline constexpr char kHtmlDocumentClass[] = "{25336920-03F9-11CF-8FD0-00AA00686F13}";

// A new, empty document.
com::Object CreateHtmlDocument();

// The number of documents still alive (an element, body or range keeps its document alive).
int LiveDocuments();

}  // namespace html
