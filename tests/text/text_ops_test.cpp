#include "text/text_ops.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <thread>

#include "platform/timer/tick_count.h"

namespace {

const std::nullopt_t none = std::nullopt;

std::vector<Text> Items(const TextList& list) { return list.items; }

constexpr std::uint32_t kMultiplier = 214013u;
constexpr std::uint32_t kIncrement = 2531011u;

int Draw() { return RandomInRange(0, 32767); }

constexpr std::uint32_t kLow31 = 0x7FFFFFFF;

// Draws four numbers and works out the generator state they came from, which is the seed when the calling
// thread was seeded just before. Each draw shows bits 16..30 of the new state and bit 31 never reaches a
// lower bit, so the state is known modulo 2^31: the low 31 bits are returned.
std::optional<std::uint32_t> StateBehindNextDraws() {
    int d[4];
    for (int& x : d) x = Draw();
    std::optional<std::uint32_t> found;
    for (std::uint32_t unknown = 0; unknown < (1u << 16); ++unknown) {
        std::uint32_t x = (static_cast<std::uint32_t>(d[0]) << 16) | unknown;
        std::uint32_t next = x;
        bool fits = true;
        for (int i = 1; i < 4 && fits; ++i) {
            next = next * kMultiplier + kIncrement;
            fits = static_cast<int>((next >> 16) & 0x7FFF) == d[i];
        }
        if (!fits) continue;
        if (found) return std::nullopt;  // not unique
        found = x;
    }
    if (!found) return std::nullopt;
    std::uint32_t inverse = kMultiplier;  // Newton's iteration for the inverse modulo 2^32
    for (int i = 0; i < 5; ++i) inverse *= 2u - kMultiplier * inverse;
    return ((*found - kIncrement) * inverse) & kLow31;
}

}  // namespace

TEST(TextOps, CuttingCountsBytes) {
    EXPECT_EQ(TextLength(""), 0);
    EXPECT_EQ(TextLength("\xD6\xD0" "a"), 3);
    EXPECT_EQ(TextLeft("abc", 0), "");
    EXPECT_EQ(TextLeft("abc", 5), "abc");
    EXPECT_EQ(TextLeft("\xD6\xD0", 1), "\xD6");  // may cut a character in two
    EXPECT_EQ(TextRight("abc", -1), "");
    EXPECT_EQ(TextRight("abc", 2), "bc");
    EXPECT_EQ(TextRight("abc", 9), "abc");
    EXPECT_EQ(TextMiddle("abcdef", 0, 2), "");
    EXPECT_EQ(TextMiddle("abc", 3, 5), "c");
    EXPECT_EQ(TextMiddle("abc", 4, 1), "");
    EXPECT_EQ(TextMiddle("abc", 2, 0), "");
    EXPECT_EQ(TextMiddle("abcdef", 2, 3), "bcd");
    EXPECT_EQ(CharFromCode(0), "");
    EXPECT_EQ(CharFromCode(0x141), "A");
    EXPECT_EQ(CharFromCode(0x100), "");  // a text never holds a NUL
    EXPECT_EQ(CompareText(CharFromCode(0), ""), 0);
}

struct FindCase {
    const char* text;
    const char* sought;
    std::optional<int> start;
    std::optional<int> ignoreCase;
    bool fromEnd;
    int expected;
};

TEST(TextOps, FindFollowsItsRegionAndCharacterRules) {
    const FindCase cases[] = {
        {"abcabc", "c", none, none, false, 3},
        {"abcabc", "c", none, none, true, 6},
        {"abcabc", "c", 0, none, false, 3},
        {"abcabc", "c", -1, none, false, 3},
        {"abcabc", "c", 1, none, false, 3},
        {"abcabc", "c", 4, none, false, 6},
        {"abc", "a", 4, none, false, -1},
        {"abc", "", none, none, false, 1},
        {"", "", none, none, false, -1},
        {"abc", "", none, none, true, 1},
        {"abc", "", 0, none, true, -1},          // from the end with base 0 searches nothing
        {"abcabc", "c", 5, none, true, 3},        // the first 5 bytes only
        {"abcabc", "bc", 5, none, true, 2},       // a match must lie wholly inside the region
        {"abcabc", "c", 99, none, true, 6},
        {"ABC", "b", none, 1, false, 2},
        {"ABC", "b", none, 0, false, -1},
        {"ABC", "b", none, 2, false, -1},
        {"\xB0" "A", "A", none, none, false, -1},  // never starts on a second byte
        {"\xB0" "A", "a", none, 1, false, -1},
        {"x\xB0" "Ab", "b", none, none, false, 4},
        {"a\xB0", "\xB0", none, none, false, 2},   // an incomplete character at the end is still tested
        {"\xB0\xC1", "\xB0\xE1", none, 1, false, -1},  // two-byte characters compare exactly
        {"abc", "abcd", none, none, false, -1},
        {"\xB0" "A", "\xB0" "a", none, 1, false, -1},  // a second byte compares exactly, letter or not
        {"\xB0" "A", "\xB0" "A", none, 1, false, 1},
        {"\xB0" "aA", "a", none, 1, false, 3},         // the second byte is stepped over, then 'A' matches
        {"ABC", "b", none, -1, false, -1},
        {"abAB", "ab", none, 1, true, 3},
        {"\xB0" "AA", "A", 2, none, false, 2},          // a start on a second byte makes it a candidate
        {"abc", "", 2, none, false, 1},                 // empty sought: 1 whenever the region holds a byte
        {"abc", "", 3, none, true, 1},
        {"abc", "", 4, none, false, -1},
        {"a\xB0" "c", "\xB0", 3, none, true, 2},        // the region of the first 2 bytes ends on a lead byte
        {"\xB0", "\xB0", none, none, true, 1},
        {"\xB0\xB0\xB0", "\xB0", none, none, true, 3},  // candidates 1 and 3; the lone last byte is tested
        {"\xB0\xB0\xB0", "\xB0\xB0", none, none, true, 1},  // byte 2 is a second byte, never a candidate
        {"\x80" "A", "A", none, none, false, 2},        // 0x80 (the euro sign) and 0xFF lead nothing
        {"\xFF" "A", "a", none, 1, false, 2},
        {"\x80\x80", "\x80", none, none, true, 2},
        {"\xFE" "A", "A", none, none, false, -1},       // 0xFE does
        {"\x81" "A", "A", none, none, false, -1},       // and so does 0x81
    };
    for (const FindCase& c : cases) {
        int got = c.fromEnd ? FindTextFromEnd(c.text, c.sought, c.start, c.ignoreCase)
                            : FindText(c.text, c.sought, c.start, c.ignoreCase);
        EXPECT_EQ(got, c.expected) << (c.fromEnd ? "from end: " : "find: ") << c.text << " / " << c.sought
                                   << " start " << c.start.value_or(-999);
    }
}

TEST(TextOps, LowerCaseTrimAndSpaceRemovalStepOverCharacters) {
    EXPECT_EQ(ToLowerCase("AbC\xB0" "A" "Z"), "abc\xB0" "Az");  // a second byte is never changed
    EXPECT_EQ(ToLowerCase("A\xB0"), "a\xB0");
    EXPECT_EQ(ToLowerCase("\x80" "A\xFF" "B"), "\x80" "a\xFF" "b");  // one-byte characters of 0x80 and 0xFF
    EXPECT_EQ(ToLowerCase("\xA3\xC1"), "\xA3\xC1");  // no full-width letters

    struct {
        const char* in;
        const char* trimmed;
        const char* spaceless;
    } cases[] = {
        {"  a b \t", "a b \t", "ab\t"},
        {"\xA1\xA1" "a\xA1\xA1", "a", "a"},
        {"   ", "", ""},
        {"\xA1\xA1 ", "", ""},
        {" a \xB0", "a ", "a"},  // incomplete last character: removed, the spaces before it stay
        {"\xB0", "", ""},
        {"\r\na\n", "\r\na\n", "\r\na\n"},
        {" \xD6\xD0 ", "\xD6\xD0", "\xD6\xD0"},
        {"\xB0\x20 x", "\xB0\x20 x", "\xB0\x20x"},  // B0 20 is one character, not a space
        {" \x80 ", "\x80", "\x80"},  // the euro sign ends a text as a whole character
        {"\xFF \xFF ", "\xFF \xFF", "\xFF\xFF"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TrimBothEnds(c.in), c.trimmed) << c.in;
        EXPECT_EQ(RemoveAllSpaces(c.in), c.spaceless) << c.in;
    }
    EXPECT_EQ(RemoveAllSpaces(" a b "), "ab");
    EXPECT_EQ(RemoveAllSpaces("a\xA1\xA1" "b\xB0"), "ab");
    EXPECT_EQ(RemoveAllSpaces("\xB0\x20 x"), "\xB0\x20x");
}

TEST(TextOps, ReplaceHonoursStartCountAndItsCaseFlag) {
    struct {
        const char* text;
        const char* old;
        std::optional<Text> with;
        std::optional<int> start;
        std::optional<int> count;
        std::optional<bool> caseSensitive;
        const char* expected;
    } cases[] = {
        {"aXa", "a", Text("b"), none, none, true, "bXb"},
        {"A", "a", Text("b"), none, none, false, "b"},
        {"A", "a", Text("b"), none, none, true, "A"},
        {"A", "a", Text("b"), none, none, none, "b"},  // omitted compares without regard to case
        {"aaa", "aa", Text("b"), none, none, true, "ba"},
        {"aaa", "a", Text("b"), none, 2, true, "bba"},
        {"aaa", "a", Text("b"), none, 0, true, "aaa"},
        {"aaa", "a", Text("b"), 2, none, true, "abb"},
        {"aaa", "a", Text("b"), 4, none, true, "aaa"},
        {"aaa", "a", Text("b"), -3, none, true, "bbb"},
        {"aXa", "a", none, none, none, true, "X"},
        {"", "a", Text("b"), none, none, true, ""},
        {"abc", "", Text("b"), none, none, true, "abc"},
        {"\xB0" "aa", "a", Text("b"), none, none, true, "\xB0" "ab"},  // never inside a character
        {"aba", "a", Text("aa"), none, none, true, "aabaa"},             // replacements are not searched again
        {"ab\xB0", "b", Text("c"), none, none, true, "ac"},               // incomplete last character dropped
        {"ab\xB0", "bx", Text("c"), none, none, true, "ab\xB0"},          // scan ends before reaching it
        {"\xB0" "A", "\xB0" "a", Text("x"), none, none, false, "\xB0" "A"},  // two-byte characters exact
        {"AaA", "a", Text("b"), none, none, none, "bbb"},
        {"\xB0" "Aa", "a", Text("b"), 2, none, false, "\xB0" "bb"},  // a start may land on a second byte
        {"\x80" "aa", "a", Text("b"), none, none, true, "\x80" "bb"},  // 0x80 and 0xFF are whole characters
        {"a\xFF", "\xFF", Text("b"), none, none, true, "ab"},
        {"aaa", "a", Text("b"), INT32_MIN, none, true, "bbb"},       // any start below 1 is the beginning
        {"<p>[&X]</p>", "[&X]", Text("C:\\d\\1.gif"), none, none, true, "<p>C:\\d\\1.gif</p>"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReplaceText(c.text, c.old, c.with, c.start, c.count, c.caseSensitive), c.expected)
            << c.text << " / " << c.old;
    }
}

TEST(TextOps, SplitKeepsInnerEmptyElementsButNoTrailingOne) {
    struct {
        const char* text;
        std::optional<Text> delimiter;
        std::optional<int> maxCount;
        std::vector<Text> expected;
    } cases[] = {
        {"a\r\n", Text("\r\n"), none, {"a"}},
        {"a\r\n\r\nb", Text("\r\n"), none, {"a", "", "b"}},
        {"\r\n", Text("\r\n"), none, {""}},
        {"", Text("\r\n"), none, {}},
        {"abc", Text(""), none, {"abc"}},
        {"----x", Text("----"), none, {"", "x"}},
        {"a,b", none, none, {"a", "b"}},  // the default delimiter is ","
        {"a;b;c", Text(";"), 2, {"a", "b"}},
        {"a;b;c", Text(";"), 0, {}},
        {"a;b;c", Text(";"), -1, {}},
        {"a;b", Text(";"), 5, {"a", "b"}},
        {"\xB0;x;y", Text(";"), none, {"\xB0;x", "y"}},  // B0 3B is one character
        {"x;\xB0", Text(";"), none, {"x", "\xB0"}},
        {"a\x80\r\nb\xFF\r\nc", Text("\r\n"), none, {"a\x80", "b\xFF", "c"}},  // 0x80 and 0xFF lead nothing
        {"\xFE\r\nx", Text("\r\n"), none, {"\xFE\r\nx"}},  // FE 0D is one character
        {"a;;b", Text(";"), none, {"a", "", "b"}},
        {";a", Text(";"), none, {"", "a"}},
        {"a;b;", Text(";"), 2, {"a", "b"}},
        {"a;b;c", Text(";"), 1, {"a"}},
        {"aXb", Text("x"), none, {"aXb"}},  // the delimiter compares exactly
        {"\xCA\xFD\xBE\xDD\xB7\xB5\xBB\xD8----a----", Text("----"), none, {"\xCA\xFD\xBE\xDD\xB7\xB5\xBB\xD8", "a"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Items(SplitText(c.text, c.delimiter, c.maxCount)), c.expected) << c.text;
    }
}

TEST(TextOps, ToIntFoldsFullWidthFormsAndWraps) {
    struct {
        const char* text;
        std::int32_t expected;
    } cases[] = {
        {"12ab", 12},
        {"", 0},
        {" 42", 42},
        {"\t\r\n\v\f-7", -7},
        {"\xA3\xB1\xA3\xB2", 12},
        {"\xA3\xAD" "5", -5},
        {"\xA1\xA1" "8", 8},
        {"+9", 9},
        {"- 9", 0},
        {"abc", 0},
        {"19730\xB0", 19730},
        {"4294967297", 1},
        {"2147483648", INT32_MIN},
        {"-2147483648", INT32_MIN},
        {"-2147483649", INT32_MAX},
        {"\xA1\xA1\xA3\xAB\xA3\xB7", 7},  // full-width space, plus sign and 7
        {"\xA3\xA0" "5", 0},                // A3 A0 is no full-width form and stays
        {"\xB0" "5", 0},                     // B0 35 is one character, not a digit
    };
    for (const auto& c : cases) EXPECT_EQ(ToInt(Text(c.text)), c.expected) << c.text;
    EXPECT_EQ(ToInt(2.9), 2);
    EXPECT_EQ(ToInt(-2.9), -2);
    EXPECT_EQ(ToInt(4294967298.5), 2);
    EXPECT_EQ(ToInt(1e300), 0);
}

TEST(TextOps, ConversionsToTextAndBytes) {
    EXPECT_EQ(ToText(-5), "-5");
    EXPECT_EQ(ToText(0), "0");
    EXPECT_EQ(ToText(ByteBuffer{'a', 'b', 0, 'c', 'd'}), "ab");
    EXPECT_EQ(ToText(ByteBuffer{}), "");
    EXPECT_EQ(ToText(ByteBuffer{'x', 'y'}), "xy");
    EXPECT_EQ(ToBytes(Text("ab")), (ByteBuffer{'a', 'b'}));
    EXPECT_EQ(ToBytes(Text()), ByteBuffer{});
    EXPECT_EQ(ToBytes(0x01020304), (ByteBuffer{4, 3, 2, 1}));
    EXPECT_EQ(BlankText(0), "");
    EXPECT_EQ(BlankText(3), "   ");
    EXPECT_EQ(BlankBytes(-1), ByteBuffer{});
    EXPECT_EQ(BlankBytes(2), (ByteBuffer{0, 0}));
    EXPECT_EQ(BytesLeft(ByteBuffer{1, 2, 3}, -1), ByteBuffer{});
    EXPECT_EQ(BytesLeft(ByteBuffer{1, 2, 3}, 2), (ByteBuffer{1, 2}));
    EXPECT_EQ(BytesLeft(ByteBuffer{1, 2, 3}, 9), (ByteBuffer{1, 2, 3}));
    EXPECT_EQ(BytesLength(ByteBuffer{}), 0);
}

TEST(TextOps, JoiningComparingAndBits) {
    EXPECT_EQ(ConcatText(Text("a"), Text(), Text("\xD6\xD0"), Text("b")), "a\xD6\xD0" "b");
    EXPECT_EQ(ConcatText(Text(), Text()), "");
    EXPECT_EQ(ConcatBytes(ByteBuffer{1}, ByteBuffer{2, 3}), (ByteBuffer{1, 2, 3}));
    EXPECT_EQ(CompareText("a", "a"), 0);
    EXPECT_NE(CompareText("a", "A"), 0);
    EXPECT_LT(CompareText("", "a"), 0);
    EXPECT_LT(CompareText("a", "\xB0"), 0);  // unsigned bytes
    EXPECT_TRUE(BytesEqual(ByteBuffer{}, ByteBuffer{}));
    EXPECT_FALSE(BytesEqual(ByteBuffer{0}, ByteBuffer{}));
    EXPECT_EQ(BitOr(0x80000, 0x20, 0x8000000), 0x8080020);
    EXPECT_EQ(BitOr(1, 2), 3);
    EXPECT_EQ(ShiftLeft(0x80, 24), INT32_MIN);
    EXPECT_EQ(ShiftLeft(1, 33), 2);
}

TEST(TextOps, RandomGeneratorIsPerThreadAndIncludesBothEnds) {
    SeedRandom(1);
    EXPECT_EQ(RandomInRange(0, 100), 41);
    int fromFreshThread = -1;
    std::thread([&] { fromFreshThread = RandomInRange(0, 100); }).join();
    EXPECT_EQ(fromFreshThread, 41);  // an unseeded thread starts as if seeded with 1

    SeedRandom(1);
    EXPECT_EQ(RandomInRange(5, 5), 5);  // draws nothing
    EXPECT_EQ(RandomInRange(0, 100), 41);

    SeedRandom(1);
    int a = RandomInRange(1111, 9999);
    SeedRandom(1);
    EXPECT_EQ(RandomInRange(9999, 1111), a);
    EXPECT_EQ(a, 1111 + 41 % (9999 - 1111 + 1));
    EXPECT_EQ(RandomInRange(-5, -9), 0);

    SeedRandom(7);
    int seen[3] = {0, 0, 0};
    for (int i = 0; i < 300; ++i) ++seen[RandomInRange(0, 2)];
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[2], 0);

    // Two seedings in the same millisecond still differ.
    SeedRandom();
    int first = RandomInRange();
    SeedRandom();
    int second = RandomInRange();
    EXPECT_NE(first, second);
}

TEST(TextOps, RandomDrawsFollowTheGeneratorAndTheirRange) {
    SeedRandom(1);
    EXPECT_EQ(RandomInRange(), 41);  // omitted bounds are 0 and 0x7FFFFFFF
    EXPECT_EQ(RandomInRange(), 18467);
    EXPECT_EQ(RandomInRange(), 6334);
    SeedRandom(1);
    EXPECT_EQ(RandomInRange(5555, 8888), 5555 + 41);
    SeedRandom(1);
    EXPECT_EQ(RandomInRange(none, 100), 41);
    EXPECT_EQ(RandomInRange(INT32_MAX, INT32_MAX), INT32_MAX);
    EXPECT_EQ(RandomInRange(INT32_MIN, 0), 0);  // both bounds count as 0: no draw
    EXPECT_EQ(RandomInRange(0, 100), 18467 % 101);
    SeedRandom(-1);  // the seed is taken as its 32 bits
    EXPECT_EQ(RandomInRange(0, 32767), static_cast<int>(((0xFFFFFFFFu * kMultiplier + kIncrement) >> 16) & 0x7FFF));
    // A range wider than 32768 values reaches only its lowest 32768.
    SeedRandom(3);
    for (int i = 0; i < 2000; ++i) {
        int r = RandomInRange(100000, 200000);
        ASSERT_GE(r, 100000);
        ASSERT_LT(r, 100000 + 32768);
    }
}

TEST(TextOps, SeedingWithoutSeedAddsTheTickAndAGrowingCounter) {
    bool checkedSameTick = false;
    bool checkedLaterTick = false;
    for (int attempt = 0; attempt < 50 && !(checkedSameTick && checkedLaterTick); ++attempt) {
        std::uint32_t tick = timer::GetTickCount();
        SeedRandom();
        std::optional<std::uint32_t> s1 = StateBehindNextDraws();
        SeedRandom();
        std::optional<std::uint32_t> s2 = StateBehindNextDraws();
        if (!s1 || !s2 || timer::GetTickCount() != tick) continue;
        // The same tick: the seeds differ by what the counter grew by, (seed & 0xFF) + 100.
        EXPECT_EQ(*s2, (*s1 + (*s1 & 0xFF) + 100u) & kLow31);
        checkedSameTick = true;

        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::uint32_t later = timer::GetTickCount();
        SeedRandom();
        std::optional<std::uint32_t> s3 = StateBehindNextDraws();
        if (!s3 || timer::GetTickCount() != later) continue;
        EXPECT_EQ(*s3, (*s2 + (later - tick) + (*s2 & 0xFF) + 100u) & kLow31);
        checkedLaterTick = true;
    }
    EXPECT_TRUE(checkedSameTick);
    EXPECT_TRUE(checkedLaterTick);
}

TEST(TextOps, ListsAreNumberedFromOne) {
    TextList list;
    for (int i = 1; i <= 13; ++i) AppendItem(list, ToText(i));
    EXPECT_EQ(ListCount(list), 13);
    EXPECT_EQ(ListItem(list, 1), "1");
    RemoveFirstItems(list, 12);
    EXPECT_EQ(ListCount(list), 1);
    EXPECT_EQ(ListItem(list, 1), "13");
    TextList five = SplitText("a,b,c,d,e");
    RemoveFirstItems(five, 12);
    EXPECT_EQ(ListCount(five), 0);
    RemoveFirstItems(five, 12);
    EXPECT_EQ(ListCount(five), 0);
}
