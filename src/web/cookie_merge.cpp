/*
 * Merges cookie texts by splitting both on ";" after removing spaces, keeping the new entries
 * first and adding old ones by name, then joining with "; ".
 */
#include "web/cookie_merge.h"

#include "text/text_ops.h"

Text MergeCookies(Text& cookies, Text& newCookies) {
    cookies = RemoveAllSpaces(cookies);
    newCookies = RemoveAllSpaces(newCookies);
    const TextList old = SplitText(cookies, ";");
    TextList merged = SplitText(newCookies, ";");

    for (int i = 1; i <= ListCount(old); ++i) {
        const Text entry = ListItem(old, i);
        if (CookieListHas(merged, CookieName(entry)) == 0) AppendItem(merged, entry);
    }

    cookies = "";
    for (int i = 1; i <= ListCount(merged); ++i) {
        const Text entry = ListItem(merged, i);
        // Names compare exactly, so names that differ only in case stay apart.
        if (CompareText(TextRight(entry, 8), "=deleted") != 0) cookies = ConcatText(cookies, entry, "; ");
    }
    // Drops the last "; ". With no entries kept the length is -2, and TextLeft gives the empty
    // text.
    cookies = TextLeft(cookies, TextLength(cookies) - 2);
    return cookies;
}

Text CookieName(const Text& entry) {
    const int eq = FindText(entry, "=");
    return TrimBothEnds(eq == -1 ? entry : TextLeft(entry, eq - 1));
}

int CookieListHas(const TextList& entries, const Text& name) {
    for (int i = 1; i <= ListCount(entries); ++i) {
        if (CompareText(CookieName(ListItem(entries, i)), name) == 0) return 1;
    }
    return 0;
}
