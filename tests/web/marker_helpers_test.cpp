/*
 * Checks TextBetween and HeaderValue, which cut text out by markers, using named case tables.
 * kQuote and kHan are converted from UTF-8 into the double-byte local code page, so those cases
 * match multi-byte markers.
 */
#include "web/marker_helpers.h"

#include <gtest/gtest.h>

#include "platform/codepage/codepage.h"

namespace {
const Text kQuote = codepage::Utf8ToCp936("#引号");
const Text kHan = codepage::Utf8ToCp936("啊");  // B0 A1
}  // namespace

TEST(TextBetween, CutsBetweenTheFirstMarkersFound) {
    struct Case {
        const char* name;
        Text text, left, right;
        // start and caseSensitive are optional. Left unset, matching ignores letter case, as the
        // paired User-Agent and <A> cases show.
        std::optional<int> start;
        std::optional<bool> caseSensitive;
        Text expected;
    } cases[] = {
        {"set-cookie line keeps the space", "Set-Cookie: a=1; Path=/", "Set-Cookie:", ";", {}, {}, " a=1"},
        {"lower-case name, case ignored", "user-agent: X\r\nA: b", "User-Agent:", "\r\n", {}, {}, " X"},
        {"lower-case name, case respected", "user-agent: X\r\nA: b", "User-Agent:", "\r\n", {}, true, ""},
        {"upper text, lower markers", "<A>V</A>", "<a>", "</a>", {}, {}, "V"},
        {"upper text, lower markers, case respected", "<A>V</A>", "<a>", "</a>", {}, true, ""},
        {"same marker twice", "|a|b|", "|", "|", {}, {}, "a"},
        {"right marker directly behind", "ab", "a", "b", {}, {}, ""},
        {"left marker ends the text", "xa", "a", "b", {}, {}, ""},
        {"empty right marker", "abc", "a", "", {}, {}, ""},
        {"empty left marker counts as position 1", "abc;d", "", ";", 3, {}, "abc"},
        {"start past the end", "abc", "a", "c", 9, {}, ""},
        {"empty text", "", "a", "b", {}, {}, ""},
        {"start skips the first left marker", "a1;a2;", "a", ";", 2, {}, "2"},
        {"first right marker ends it", "[x]y]", "[", "]", {}, {}, "x"},
        {"quote marker in both", "name=\"v\" rest", "name=" + kQuote, kQuote, {}, {}, "v"},
        {"never on a second byte", "\xB0" "A=1;A=2;", "A=", ";", {}, {}, "2"},
        {"double-byte markers", "x" + kHan + "v" + kHan, kHan, kHan, {}, {}, "v"},
    };
    // Per the cases, an empty left marker makes the cut begin at position 1, while start still
    // governs where the right marker is searched for. In the second-byte case, the first A=
    // follows a lead byte, so only the later A= matches.
    for (const Case& c : cases)
        EXPECT_EQ(TextBetween(c.text, c.left, c.right, c.start, c.caseSensitive), c.expected) << c.name;
}

TEST(HeaderValue, TakesEverythingAfterTheFirstColonTrimmed) {
    struct Case {
        Text line, expected;
    } cases[] = {
        {"Location: http://h:81/a:b", "http://h:81/a:b"},
        {"Location:", ""},
        {":", ""},
        {"no colon", ""},
        {"A: \tv\r", "\tv\r"},
        {"A:\xA1\xA1 v \xA1\xA1", "v"},
    };
    // Only ordinary and full-width spaces are trimmed, so a tab or CR after the colon survives. A
    // line without a colon yields the empty text.
    for (const Case& c : cases) EXPECT_EQ(HeaderValue(c.line), c.expected) << c.line;
}
