/*
 * Checks that html::FindImageElements yields the id and src of each img tag in HTML text, against
 * a table of cases and against long junk input.
 */
#include "platform/html/img_elements.h"

#include <gtest/gtest.h>

using html::FindImageElements;

TEST(ImgElements, ReadsIdAndSourceOfEachImage) {
    struct Case {
        const char* html;
        std::vector<std::pair<std::string, std::string>> images;  // id, src
    };
    const Case cases[] = {
        {"<body>\r\n<img src=\"C:\\a\\Quillmar\\1.gif\"  alt=\"\" id=\"img\" />\r\n</body>", {{"img", "C:\\a\\Quillmar\\1.gif"}}},
        {"<IMG ID='x' SRC=a.gif>", {{"x", "a.gif"}}},
        {"<img src=a.gif/>", {{"", "a.gif/"}}},
        {"<img\nsrc = \"a b.gif\"\tid=\"p\">", {{"p", "a b.gif"}}},
        {"<img id=\"one\" id=\"two\" src=\"1\"><p><img src=\"2\">", {{"one", "1"}, {"", "2"}}},
        {"<img src=\"a&amp;b&lt;&#x8AA0;&#35;&bogus;&amp\">", {{"", "a&b<\xE8\xAA\xA0#&bogus;&amp"}}},
        {"<img src=\"&#0;&#xD800;\">", {{"", "\xEF\xBF\xBD\xEF\xBF\xBD"}}},
        {"<imgx src=\"no\"><image src=\"no\"></img src=\"no\">", {}},
        {"<!-- <img src=\"no\"> --><!DOCTYPE html><?xml x?><img src=\"yes\">", {{"", "yes"}}},
        {"<script>var s = '<img src=\"no\">';</SCRIPT><img src=\"yes\">", {{"", "yes"}}},
        {"<title><img src=\"no\"></title><img src=\"yes\">", {{"", "yes"}}},
        {"a < b <3 <img src=\"yes\">", {{"", "yes"}}},
        {"<img src=\"unterminated", {{"", "unterminated"}}},
        {"<img src=", {{"", ""}}},
        {"<!-- never closed <img src=\"no\">", {}},
        {"<script><img src=\"no\">", {}},
        {"", {}},
    };
    // Each result is reduced to (id, src) pairs, so the whole list, order included, is compared.
    // Per the table, an absent attribute gives an empty string and the first of duplicate ids is
    // kept. Entities decode to UTF-8, invalid numeric references become U+FFFD, and unknown ones
    // stay as written. Comments, script and title contents hide imgs, even when left unclosed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.html);
        std::vector<std::pair<std::string, std::string>> found;
        for (const auto& image : FindImageElements(c.html)) found.emplace_back(image.id, image.src);
        EXPECT_EQ(found, c.images);
    }
}

// The scan must get through 400,000 characters of unclosed '<' and '&' and still find the one
// trailing img, whose tag has no closing '>'.
TEST(ImgElements, LongGarbageEnds) {
    const std::string junk = std::string(200000, '<') + std::string(200000, '&') + "<img src=\"x\"";
    EXPECT_EQ(FindImageElements(junk).size(), 1u);
}
