#pragma once
// The img elements of an HTML text, in document order.
#include <string>
#include <string_view>
#include <vector>

namespace html {

struct ImageElement {
    std::string id;   // UTF-8, character references decoded; empty when absent
    std::string src;
};

// Reads the UTF-8 text as a browser would for its img start tags: comments, declarations, end tags and
// the contents of script, style, textarea and title are passed over; attribute names are compared
// without regard to case and the first of a repeated name counts.
std::vector<ImageElement> FindImageElements(std::string_view html);

}  // namespace html
