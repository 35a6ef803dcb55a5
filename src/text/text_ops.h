#pragma once
// Text, byte and number operations shared by the whole system. Texts are code page 936 bytes: lengths and
// positions count bytes, positions start at 1, a failed search gives -1. Only the operations that say so
// step over two-byte characters (a byte from 0x81 to 0xFE leads a two-byte character) as a whole.
// No operation fails; odd arguments have defined results. Omitted optional arguments are std::nullopt.
#include <cstdint>
#include <optional>

#include "base/text.h"

// Length and cutting (bytes, not characters).
int TextLength(const Text& t);
Text TextLeft(const Text& t, int n);
Text TextRight(const Text& t, int n);
Text TextMiddle(const Text& t, int start, int n);
Text CharFromCode(int code);

// Searching. ignoreCase exactly 1 compares ASCII letters without regard to case.
int FindText(const Text& t, const Text& sought, std::optional<int> start = std::nullopt,
             std::optional<int> ignoreCase = std::nullopt);
int FindTextFromEnd(const Text& t, const Text& sought, std::optional<int> start = std::nullopt,
                    std::optional<int> ignoreCase = std::nullopt);

Text ToLowerCase(const Text& t);
Text TrimBothEnds(const Text& t);
Text RemoveAllSpaces(const Text& t);

// caseSensitive true compares exactly; omitted or false compares ASCII letters without regard to case.
Text ReplaceText(const Text& t, const Text& old, std::optional<Text> replacement = std::nullopt,
                 std::optional<int> start = std::nullopt, std::optional<int> count = std::nullopt,
                 std::optional<bool> caseSensitive = std::nullopt);

// delimiter omitted is ",".
TextList SplitText(const Text& t, std::optional<Text> delimiter = std::nullopt,
                   std::optional<int> maxCount = std::nullopt);

// Conversions.
std::int32_t ToInt(const Text& t);
std::int32_t ToInt(double fraction);
// A routine's address as an integer; addresses stay pointer-sized.
template <class R, class... A>
std::intptr_t ToInt(R (*routine)(A...)) {
    return reinterpret_cast<std::intptr_t>(routine);
}
Text ToText(std::int32_t value);
Text ToText(const Text& t);
Text ToText(const ByteBuffer& b);
ByteBuffer ToBytes(const Text& t);
ByteBuffer ToBytes(std::int32_t value);
Text BlankText(int n);
ByteBuffer BlankBytes(int n);
ByteBuffer BytesLeft(const ByteBuffer& b, int n);
int BytesLength(const ByteBuffer& b);

// Joining and comparing.
template <class... More>
Text ConcatText(const Text& first, const More&... more) {
    Text result = first;
    (result.append(more), ...);
    return result;
}
template <class... More>
ByteBuffer ConcatBytes(const ByteBuffer& first, const More&... more) {
    ByteBuffer result = first;
    (result.insert(result.end(), more.begin(), more.end()), ...);
    return result;
}
int CompareText(const Text& a, const Text& b);
bool BytesEqual(const ByteBuffer& a, const ByteBuffer& b);

// Bits.
std::int32_t BitOr(std::int32_t a, std::int32_t b, std::optional<std::int32_t> c = std::nullopt);
std::int32_t ShiftLeft(std::int32_t value, int n);

// Random numbers: a linear congruential generator per thread; both ends of the range are included.
void SeedRandom(std::optional<std::int32_t> seed = std::nullopt);
std::int32_t RandomInRange(std::optional<std::int32_t> min = std::nullopt,
                           std::optional<std::int32_t> max = std::nullopt);

// Lists, numbered from 1. An index out of 1..count is the caller's fault: it gives the empty text.
int ListCount(const TextList& list);
Text ListItem(const TextList& list, int i);
void RemoveFirstItems(TextList& list, int n);
void AppendItem(TextList& list, const Text& t);
