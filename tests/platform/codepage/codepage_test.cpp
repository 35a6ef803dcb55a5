#include "platform/codepage/codepage.h"

#include <gtest/gtest.h>

using namespace codepage;

TEST(Codepage, ChineseRoundTripsThroughGbk) {
    const std::string gbk = "\xCB\xA2\xD0\xC2\xCA\xFD\xBE\xDD----1";  // 刷新数据----1
    EXPECT_EQ(Utf8ToCp936("刷新数据----1"), gbk);
    EXPECT_EQ(Cp936ToUtf8(gbk), "刷新数据----1");
}

TEST(Codepage, CharactersGbkLacksBecomeQuestionMarks) {
    EXPECT_EQ(Utf8ToCp936("a\xF0\x9F\x98\x80" "b"), "a?b");  // an emoji
    EXPECT_EQ(Utf8ToCp936("\xE2\x82\xAC"), "\x80");           // the euro sign is 0x80 in code page 936
    EXPECT_EQ(Utf8ToCp936("\xEF\xBB\xBFx"), "?x");             // a byte-order mark is a character too
    EXPECT_EQ(Utf16ToCp936(std::u16string(u"a\xD800" "b")), "a?b");  // a lone surrogate
}

TEST(Codepage, MalformedUtf8NeverFails) {
    std::u16string u = Utf8ToUtf16(std::string("a\xFF\xC3", 3));
    ASSERT_FALSE(u.empty());
    EXPECT_EQ(u.front(), u'a');
    EXPECT_EQ(u[1], u'\xFFFD');
    EXPECT_EQ(Utf8ToCp936(std::string("x\xFFy", 3)).front(), 'x');
}

TEST(Codepage, ComposesOnlyBaseCharactersWithMarks) {
    // e + combining acute composes to é, which code page 936 has (A8 A6).
    EXPECT_EQ(Utf16ToCp936(u"e\u0301"), "\xA8\xA6");
    // A CJK compatibility ideograph is not replaced by its unified form; 936 lacks it, so it becomes '?'.
    EXPECT_EQ(Utf16ToCp936(u"\uF900"), "?");
}

TEST(Codepage, WindowsShapedCallsMeasureThenConvert) {
    const char in[] = "a\0b";  // NUL converts like any other character
    int units = MultiByteToWideChar(CP_UTF8, 0, in, 3, nullptr, 0);
    ASSERT_EQ(units, 3);
    std::u16string out(3, u'x');
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, in, 3, out.data(), units), 3);
    EXPECT_EQ(out, std::u16string(u"a\0b", 3));
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, in, 0, nullptr, 0), 0);

    const char16_t wide[] = u"中a";
    int bytes = WideCharToMultiByte(CP_GBK, WC_COMPOSITECHECK, wide, 2, nullptr, 0);
    ASSERT_EQ(bytes, 3);
    std::string gbk(3, '\0');
    EXPECT_EQ(WideCharToMultiByte(CP_GBK, WC_COMPOSITECHECK, wide, 2, gbk.data(), bytes), 3);
    EXPECT_EQ(gbk, "\xD6\xD0" "a");
    EXPECT_EQ(WideCharToMultiByte(CP_GBK, 0, wide, 2, gbk.data(), 2), 0);  // too small
}
