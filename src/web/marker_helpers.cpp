/*
 * Cuts pieces out of texts by finding them with FindText and taking them with TextMiddle or
 * TextRight.
 */
#include "web/marker_helpers.h"

#include "text/text_ops.h"
#include "web/web_texts.h"

Text TextBetween(const Text& text, const Text& left, const Text& right, std::optional<int> start,
                 std::optional<bool> caseSensitive) {
    const Text quote = "\"";
    const Text leftMarker = ReplaceText(left, kQuoteMarker, quote, std::nullopt, std::nullopt, true);
    const Text rightMarker = ReplaceText(right, kQuoteMarker, quote, std::nullopt, std::nullopt, true);
    const int ignoreCase = caseSensitive.value_or(false) ? 0 : 1;

    const int p = FindText(text, leftMarker, start.value_or(0), ignoreCase);
    if (p == -1) return "";
    // c is the position just after the left marker. In "a<b>c" with "<" and ">", p is 2, c is 3
    // and r is 4, giving "b".
    const int c = p + TextLength(leftMarker);
    if (c > TextLength(text)) return "";
    const int r = FindText(text, rightMarker, c, ignoreCase);
    if (r == -1) return "";
    return TextMiddle(text, c, r - c);
}

Text HeaderValue(const Text& line) {
    const int p = FindText(line, ":");
    if (p == -1) return "";
    return TrimBothEnds(TextRight(line, TextLength(line) - p));
}
