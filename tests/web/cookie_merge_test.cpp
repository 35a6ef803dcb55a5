/*
 * Checks MergeCookies and its helpers. Each row gives the stored cookie text and the newly
 * received cookies, then the merged text expected both in the first argument and as the return
 * value, and what the second argument becomes after the call.
 */
#include "web/cookie_merge.h"

#include <gtest/gtest.h>

#include "text/text_ops.h"

TEST(MergeCookies, MergesRowByRow) {
    struct Row {
        // newAfter is the received text with the spaces after semicolons removed, so "b=3; c=4"
        // becomes "b=3;c=4".
        Text cookies, newCookies, merged, newAfter;
    } rows[] = {
        {"a=1; b=2", "b=3; c=4", "b=3; c=4; a=1", "b=3;c=4"},
        {"a=1; b=2", "a=deleted", "b=2", "a=deleted"},
        {"sid=1; uid=2", "uid=deleted; sid=9", "sid=9", "uid=deleted;sid=9"},
        {"a=1", "b=deleted", "a=1", "b=deleted"},
        {"", "", "", ""},
        {"", "x=1", "x=1", "x=1"},
        {"x=1", "", "x=1", ""},
        {"a=1; a=2", "", "a=1", ""},
        {"a=1; a=2", "b=1", "b=1; a=1", "b=1"},
        {"", "a=1; a=2", "a=1; a=2", "a=1;a=2"},
        {"a=1;b=2", "a=3; a=4", "a=3; a=4; b=2", "a=3;a=4"},
        {"x = hello world", "", "x=helloworld", ""},
        {"a=1;", "", "a=1", ""},
        {";a=1", "", "; a=1", ""},
        {"a=1;;b=2;;c=3", "", "a=1; ; b=2; c=3", ""},
        {"", "a=1;;b=2", "a=1; ; b=2", "a=1;;b=2"},
        {"A=1", "a=2", "a=2; A=1", "a=2"},
        {"a=DELETED", "", "a=DELETED", ""},
        {"=deleted; b=1", "", "b=1", ""},
        {"flag; b=1", "flag=2", "flag=2; b=1", "flag=2"},
        {"a=b=c", "a=1", "a=1", "a=1"},
        {"a=1\xA1\xA1; b=2", "", "a=1; b=2", ""},  // full-width spaces go too
    };
    // Per the rows, received cookies come first, then each stored cookie whose name is not among
    // them. Names match case-sensitively. A value of exactly lowercase deleted drops that name
    // from the merge, and a stored name seen twice keeps its first value.
    for (const Row& r : rows) {
        Text cookies = r.cookies, newCookies = r.newCookies;
        Text result = MergeCookies(cookies, newCookies);
        EXPECT_EQ(cookies, r.merged) << "[" << r.cookies << "] + [" << r.newCookies << "]";
        EXPECT_EQ(newCookies, r.newAfter) << "[" << r.cookies << "] + [" << r.newCookies << "]";
        EXPECT_EQ(result, r.merged);
    }
}

TEST(MergeCookies, NamesAndLookups) {
    // Per these lines, the name is the text before the first equals sign, trimmed of ordinary and
    // full-width spaces. CookieListHas answers 1 or 0 and compares names case-sensitively.
    EXPECT_EQ(CookieName(" flag "), "flag");
    EXPECT_EQ(CookieName("a=b=c"), "a");
    EXPECT_EQ(CookieName("\xA1\xA1k\xA1\xA1=v"), "k");
    EXPECT_EQ(CookieName(""), "");
    EXPECT_EQ(CookieListHas(TextList{}, ""), 0);
    EXPECT_EQ(CookieListHas(SplitText("a=1;B=2", ";"), "B"), 1);
    EXPECT_EQ(CookieListHas(SplitText("a=1;B=2", ";"), "b"), 0);
}
