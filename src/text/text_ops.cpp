/*
 * Implements the shared text, byte, number and list operations on code page 936 byte strings.
 * Searching, replacing, splitting, trimming and lowering step one character at a time through the
 * helpers in the anonymous namespace, so a match or an edit never starts on a second byte.
 * FindText and FindTextFromEnd share one scan that differs only in its region and in whether it
 * stops at the first match. Random numbers come from a per-thread state, seeded from the tick
 * count and a counter shared by all threads.
 */
#include "text/text_ops.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cmath>

#include "platform/timer/tick_count.h"

namespace {

std::uint8_t ByteAt(const Text& t, std::size_t i) { return static_cast<std::uint8_t>(t[i]); }

// Code page 936's lead bytes; 0x80 (the euro sign) and 0xFF are characters of one byte.
bool IsLeadByte(std::uint8_t b) { return b >= 0x81 && b <= 0xFE; }

bool IsAsciiLetter(std::uint8_t b) { return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z'); }

std::uint8_t FoldAscii(std::uint8_t b) { return (b >= 'A' && b <= 'Z') ? static_cast<std::uint8_t>(b + 32) : b; }

// Compares sought with t at position i. Without ignoreCase the bytes compare exactly; with it ASCII letters
// compare without regard to case, while both bytes of a two-byte character of t always compare exactly.
bool MatchesAt(const Text& t, std::size_t i, const Text& sought, bool ignoreCase) {
    if (!ignoreCase) return t.compare(i, sought.size(), sought) == 0;
    std::size_t k = 0;
    // Each caller checks that sought fits at i before calling, so every read of t below stays
    // inside it.
    while (k < sought.size()) {
        std::uint8_t a = ByteAt(t, i + k);
        std::uint8_t b = ByteAt(sought, k);
        if (IsLeadByte(a)) {
            if (a != b) return false;
            if (k + 1 < sought.size() && ByteAt(t, i + k + 1) != ByteAt(sought, k + 1)) return false;
            k += 2;
            continue;
        }
        // Only a byte of t in A..Z or a..z folds both sides: 'Q' matches 'q', but '[' never
        // matches '{', though they also differ by 32.
        if (IsAsciiLetter(a) ? FoldAscii(a) != FoldAscii(b) : a != b) return false;
        ++k;
    }
    return true;
}

// The byte position after the character at i; L when the character at i is an incomplete one at the end.
std::size_t NextCharacter(const Text& t, std::size_t i) {
    if (IsLeadByte(ByteAt(t, i))) return i + 1 < t.size() ? i + 2 : t.size();
    return i + 1;
}

// Whether a space (ASCII 0x20 or the full-width A1 A1) starts at i; its length, else 0.
std::size_t SpaceAt(const Text& t, std::size_t i) {
    if (ByteAt(t, i) == 0x20) return 1;
    if (ByteAt(t, i) == 0xA1 && i + 1 < t.size() && ByteAt(t, i + 1) == 0xA1) return 2;
    return 0;
}

enum class ScanDirection { Forward, Backward };

int Find(const Text& t, const Text& sought, std::optional<int> start, std::optional<int> ignoreCase,
         ScanDirection direction) {
    const long long L = static_cast<long long>(t.size());
    const long long s = static_cast<long long>(sought.size());
    long long b;
    if (start) {
        // start counts from 1, and 0 or a negative start behaves as 1.
        b = std::max<long long>(static_cast<long long>(*start) - 1, 0);
    } else {
        b = direction == ScanDirection::Forward ? 0 : L;
    }

    // Forward scans [b, L); backward scans [0, min(b, L)), and the whole match must lie inside it.
    // For t "abcabc" and sought "bc", the search from the end gives 5, and with start 5 it gives
    // 2.
    long long first = 0;
    long long end = 0;  // the region is [first, end)
    if (direction == ScanDirection::Forward) {
        if (b < L) {
            first = b;
            end = L;
        }
    } else if (b > 0) {
        end = std::min(b, L);
    }

    // An empty sought gives 1 for a non-empty region, else -1: a backward search with start 1
    // gives -1.
    if (s == 0) return end > first ? 1 : -1;

    const bool fold = ignoreCase && *ignoreCase == 1;
    int found = -1;
    long long i = first;
    // The backward search also scans from the front and overwrites found, so it returns the last
    // match.
    while (end - i >= s) {
        if (MatchesAt(t, static_cast<std::size_t>(i), sought, fold)) {
            found = static_cast<int>(i + 1);
            if (direction == ScanDirection::Forward) return found;
        }
        if (IsLeadByte(ByteAt(t, static_cast<std::size_t>(i)))) {
            if (i + 1 >= L) break;  // a lead byte followed by the end of the text
            i += 2;
        } else {
            i += 1;
        }
    }
    return found;
}

std::atomic<std::uint32_t> seedingCounter{0};

std::uint32_t& RandomState() {
    // Each thread starts at state 1, so a thread that never seeds draws the same sequence on every
    // run.
    thread_local std::uint32_t state = 1;
    return state;
}

int DrawRandom() {
    std::uint32_t& s = RandomState();
    s = s * 214013u + 2531011u;
    return static_cast<int>((s >> 16) & 0x7FFF);
}

}  // namespace

int TextLength(const Text& t) { return static_cast<int>(t.size()); }

Text TextLeft(const Text& t, int n) {
    if (n <= 0) return {};
    return t.substr(0, std::min<std::size_t>(static_cast<std::size_t>(n), t.size()));
}

Text TextRight(const Text& t, int n) {
    if (n <= 0) return {};
    std::size_t k = std::min<std::size_t>(static_cast<std::size_t>(n), t.size());
    return t.substr(t.size() - k);
}

Text TextMiddle(const Text& t, int start, int n) {
    // For example, TextMiddle("abcdef", 3, 10) takes p 2 and length min(10, 4), giving "cdef".
    long long p = static_cast<long long>(start) - 1;
    const long long L = static_cast<long long>(t.size());
    if (p < 0 || p >= L || n <= 0) return {};
    return t.substr(static_cast<std::size_t>(p), static_cast<std::size_t>(std::min<long long>(n, L - p)));
}

Text CharFromCode(int code) {
    // Only the low byte counts: 0x141 gives "A", and a low byte of 0 gives the empty text.
    char byte = static_cast<char>(code & 0xFF);
    if (byte == 0) return {};
    return Text(1, byte);
}

int FindText(const Text& t, const Text& sought, std::optional<int> start, std::optional<int> ignoreCase) {
    return Find(t, sought, start, ignoreCase, ScanDirection::Forward);
}

int FindTextFromEnd(const Text& t, const Text& sought, std::optional<int> start, std::optional<int> ignoreCase) {
    return Find(t, sought, start, ignoreCase, ScanDirection::Backward);
}

Text ToLowerCase(const Text& t) {
    Text out = t;
    std::size_t i = 0;
    while (i < out.size()) {
        std::uint8_t c = ByteAt(out, i);
        // Second bytes are skipped, so a trail byte that falls in 'A'..'Z' keeps its value.
        if (IsLeadByte(c)) {
            if (i + 1 >= out.size()) break;  // an incomplete character stays as it is
            i += 2;
            continue;
        }
        if (c >= 'A' && c <= 'Z') out[i] = static_cast<char>(c + 32);
        ++i;
    }
    return out;
}

Text TrimBothEnds(const Text& t) {
    // For "  ab  " the leading loop ends at 2 and contentEnd stops at 4, giving "ab"; a text of
    // only spaces gives the empty text.
    std::size_t begin = 0;
    while (begin < t.size()) {
        std::size_t space = SpaceAt(t, begin);
        if (space == 0) break;
        begin += space;
    }
    // Walk the characters after the leading spaces, remembering where the last non-space one ends.
    std::size_t contentEnd = begin;
    std::size_t i = begin;
    while (i < t.size()) {
        if (IsLeadByte(ByteAt(t, i)) && i + 1 >= t.size()) {
            return t.substr(begin, i - begin);  // an incomplete last character goes; spaces before it stay
        }
        std::size_t space = SpaceAt(t, i);
        if (space) {
            i += space;
        } else {
            i = NextCharacter(t, i);
            contentEnd = i;
        }
    }
    return t.substr(begin, contentEnd - begin);
}

Text RemoveAllSpaces(const Text& t) {
    Text out;
    out.reserve(t.size());
    std::size_t i = 0;
    while (i < t.size()) {
        if (IsLeadByte(ByteAt(t, i)) && i + 1 >= t.size()) break;  // an incomplete last character is left out
        // Because whole characters are stepped, A1 A1 is removed only as a character of its own,
        // never where one A1 ends a character and the next starts one.
        std::size_t space = SpaceAt(t, i);
        if (space) {
            i += space;
            continue;
        }
        std::size_t next = NextCharacter(t, i);
        out.append(t, i, next - i);
        i = next;
    }
    return out;
}

Text ReplaceText(const Text& t, const Text& old, std::optional<Text> replacement, std::optional<int> start,
                 std::optional<int> count, std::optional<bool> caseSensitive) {
    const std::size_t skip =
        start ? static_cast<std::size_t>(std::max<long long>(static_cast<long long>(*start) - 1, 0)) : 0;
    // A negative count never equals replaced, so every match from start is replaced.
    if (t.empty() || old.empty() || skip >= t.size() || (count && *count == 0)) return t;

    const Text& with = replacement ? *replacement : Text();
    // Folding is the default, so ReplaceText("aXbxc", "x", "-") gives "a-b-c".
    const bool fold = !(caseSensitive && *caseSensitive);
    Text out = t.substr(0, skip);
    std::size_t i = skip;
    int replaced = 0;
    while (t.size() - i >= old.size()) {
        if (MatchesAt(t, i, old, fold)) {
            out += with;
            // Scanning resumes after the match, so matches never overlap and inserted text is
            // never searched again.
            i += old.size();
            ++replaced;
            if (count && replaced == *count) break;
            continue;
        }
        if (IsLeadByte(ByteAt(t, i))) {
            if (i + 1 >= t.size()) {  // an incomplete character ends the scan and is dropped
                i = t.size();
                break;
            }
            out.append(t, i, 2);
            i += 2;
        } else {
            out += t[i];
            ++i;
        }
    }
    out.append(t, i, Text::npos);
    return out;
}

TextList SplitText(const Text& t, std::optional<Text> delimiter, std::optional<int> maxCount) {
    TextList list;
    const Text delim = delimiter ? *delimiter : Text(",");
    std::optional<int> limit;
    if (maxCount) limit = std::max(*maxCount, 0);
    if (t.empty() || (limit && *limit == 0)) return list;
    if (delim.empty()) {
        list.items.push_back(t);
        return list;
    }

    std::size_t segmentStart = 0;
    std::size_t i = 0;
    bool usedUp = false;
    // The delimiter compares exactly. Adjacent or leading delimiters give empty items: ",a,,b"
    // gives "", "a", "", "b".
    while (t.size() - i >= delim.size()) {
        if (t.compare(i, delim.size(), delim) == 0) {
            list.items.push_back(t.substr(segmentStart, i - segmentStart));
            i += delim.size();
            segmentStart = i;
            // Reaching the limit drops the rest: SplitText("a,b,c", ",", 2) gives "a" and "b".
            if (limit && static_cast<int>(list.items.size()) >= *limit) {
                usedUp = true;
                break;
            }
            continue;
        }
        if (IsLeadByte(ByteAt(t, i))) {
            if (i + 1 >= t.size()) break;  // an incomplete character ends the scan
            i += 2;
        } else {
            i += 1;
        }
    }
    // A trailing delimiter adds no empty item. An incomplete last character stays in the final
    // item.
    if (!usedUp && segmentStart < t.size()) list.items.push_back(t.substr(segmentStart));
    return list;
}

std::int32_t ToInt(const Text& t) {
    // Full-width forms first become half-width.
    Text half;
    half.reserve(t.size());
    std::size_t i = 0;
    while (i < t.size()) {
        std::uint8_t c = ByteAt(t, i);
        if (!IsLeadByte(c)) {
            half += static_cast<char>(c);
            ++i;
            continue;
        }
        if (i + 1 >= t.size()) break;  // an incomplete character is dropped
        std::uint8_t d = ByteAt(t, i + 1);
        // Row A3 maps to byte d - 0x80, so A3 B1 becomes 0x31, the digit '1'.
        if (c == 0xA3 && d >= 0xA1 && d <= 0xFE) {
            half += static_cast<char>(d - 0x80);
        } else if (c == 0xA1 && d == 0xA1) {
            half += ' ';
        } else if (c == 0xA1 && d == 0xAB) {
            half += '~';
        } else if (c == 0xA1 && (d == 0xEE || d == 0xEF)) {
            half += '*';
        } else {
            half.append(t, i, 2);
        }
        i += 2;
    }

    std::size_t p = 0;
    while (p < half.size() && (half[p] == ' ' || (half[p] >= '\t' && half[p] <= '\r'))) ++p;
    bool negative = false;
    if (p < half.size() && (half[p] == '+' || half[p] == '-')) {
        negative = half[p] == '-';
        ++p;
    }
    // Digits build up in 32 unsigned bits and wrap, so "4294967297" gives 1 and "2147483648" gives
    // INT32_MIN.
    std::uint32_t value = 0;
    while (p < half.size() && half[p] >= '0' && half[p] <= '9') {
        value = value * 10u + static_cast<std::uint32_t>(half[p] - '0');
        ++p;
    }
    if (negative) value = 0u - value;
    return static_cast<std::int32_t>(value);
}

std::int32_t ToInt(double fraction) {
    // Truncation toward zero into 64 bits; a value outside that range gives the indefinite integer, as the
    // processor's conversion does. The low 32 bits are kept.
    std::int64_t whole = INT64_MIN;
    // NaN fails both tests. INT64_MIN has zero low bits, so NaN and out-of-range values give 0,
    // while 4294967298.0 gives 2.
    if (fraction > -9223372036854775808.0 && fraction < 9223372036854775808.0) {
        whole = static_cast<std::int64_t>(fraction);
    }
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(whole)));
}

Text ToText(std::int32_t value) { return std::to_string(value); }

Text ToText(const Text& t) { return t; }

Text ToText(const ByteBuffer& b) {
    auto nul = std::find(b.begin(), b.end(), std::uint8_t{0});
    return Text(b.begin(), nul);
}

ByteBuffer ToBytes(const Text& t) { return ByteBuffer(t.begin(), t.end()); }

ByteBuffer ToBytes(std::int32_t value) {
    auto v = static_cast<std::uint32_t>(value);
    return ByteBuffer{static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                      static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
}

Text BlankText(int n) { return n < 1 ? Text() : Text(static_cast<std::size_t>(n), ' '); }

ByteBuffer BlankBytes(int n) { return n <= 0 ? ByteBuffer() : ByteBuffer(static_cast<std::size_t>(n), 0); }

ByteBuffer BytesLeft(const ByteBuffer& b, int n) {
    if (n < 0) return {};
    return ByteBuffer(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(n, b.size())));
}

int BytesLength(const ByteBuffer& b) { return static_cast<int>(b.size()); }

int CompareText(const Text& a, const Text& b) {
    int c = a.compare(b);  // byte by byte as unsigned values
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

bool BytesEqual(const ByteBuffer& a, const ByteBuffer& b) { return a == b; }

std::int32_t BitOr(std::int32_t a, std::int32_t b, std::optional<std::int32_t> c) {
    return a | b | c.value_or(0);
}

std::int32_t ShiftLeft(std::int32_t value, int n) {
    // The count is taken mod 32 and the shift is unsigned: ShiftLeft(1, 33) gives 2.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value) << (n & 31));
}

void SeedRandom(std::optional<std::int32_t> seed) {
    if (seed) {
        RandomState() = static_cast<std::uint32_t>(*seed);
        return;
    }
    std::uint32_t tick = timer::GetTickCount();
    std::uint32_t k = seedingCounter.load(std::memory_order_relaxed);
    std::uint32_t value = tick + k;
    RandomState() = value;
    // The counter grows by at least 100 per call, so a second unseeded call in the same tick
    // starts from another state.
    seedingCounter.store(k + (value & 0xFF) + 100, std::memory_order_relaxed);
}

std::int32_t RandomInRange(std::optional<std::int32_t> min, std::optional<std::int32_t> max) {
    // A negative end becomes 0 and the ends are put in order: min 10 and max 3 give 3 + draw % 8.
    std::int32_t a = std::max(min.value_or(0), 0);
    std::int32_t b = std::max(max.value_or(0x7FFFFFFF), 0);
    std::int32_t lo = std::min(a, b);
    std::int32_t hi = std::max(a, b);
    if (lo == hi) return lo;
    // The span is 64-bit because 0..0x7FFFFFFF spans 2^31. A draw is at most 32767, so the result
    // never exceeds lo + 32767.
    std::int64_t span = static_cast<std::int64_t>(hi) - lo + 1;
    return static_cast<std::int32_t>(lo + DrawRandom() % span);
}

int ListCount(const TextList& list) { return static_cast<int>(list.items.size()); }

Text ListItem(const TextList& list, int i) {
    assert(i >= 1 && i <= ListCount(list));
    if (i < 1 || i > ListCount(list)) return {};
    return list.items[static_cast<std::size_t>(i - 1)];
}

void RemoveFirstItems(TextList& list, int n) {
    if (n <= 0) return;
    auto k = std::min<std::size_t>(static_cast<std::size_t>(n), list.items.size());
    list.items.erase(list.items.begin(), list.items.begin() + static_cast<std::ptrdiff_t>(k));
}

void AppendItem(TextList& list, const Text& t) { list.items.push_back(t); }
