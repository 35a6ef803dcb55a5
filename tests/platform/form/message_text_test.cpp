// A message fitted to a box's room: whole when it fits, otherwise wrapped within the width and cut with
// "…" after the lines that fit.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QStringList>

#include <string>

#include "platform/codepage/codepage.h"
#include "platform/form/message_text.h"
#include "platform/form/startup.h"
#include "platform/kit/skin.h"

namespace {

constexpr int kWidth = 200;
constexpr int kLines = 5;
const QString kEllipsis(QChar(0x2026));

class MessageTextTest : public ::testing::Test {
protected:
    void SetUp() override { form::StartFormRuntime(); }
    static QFont Font() { return kit::skin::FontFor(kit::FontSpec{"", kit::skin::kTextPixelSize}); }
    static QString Fit(const Text& message) { return form::FitMessageText(message, Font(), kWidth, kLines); }
    static std::string Repeat(const std::string& piece, std::size_t bytes) {
        std::string text;
        while (text.size() < bytes) text += piece;
        return text;
    }
};

TEST_F(MessageTextTest, MessageThatFitsComesBackAsItIs) {
    const struct {
        Text message;
        const char* shown;  // UTF-8
    } cases[] = {
        {"", ""},
        {"\xB8\xB4\xD6\xC6\xB3\xC9\xB9\xA6", "复制成功"},
        {"a\r\nb\nc", "a\nb\nc"},
        {"two  spaces ", "two  spaces "},
        {"\r\n\r\n\r\n\r\n", "\n\n\n\n"},  // five empty lines
    };
    for (const auto& c : cases) EXPECT_EQ(Fit(c.message).toStdString(), c.shown) << c.shown;
}

// Each case overflows the room; what is shown stays within it, ends in "…" and breaks its lines with LF.
TEST_F(MessageTextTest, LongMessageIsWrappedWithinTheRoomAndCut) {
    const struct {
        const char* name;
        Text message;
    } cases[] = {
        {"words", Repeat("upload failed, try again later ", 10 * 1024)},
        {"no break at all", Repeat("abcdefghijklmnopqrstuvwxyz0123456789", 1 << 20)},
        {"Chinese", Repeat("\xCD\xBC\xC6\xAC", 1 << 20)},  // 图片
        {"empty lines", Repeat("\r\n", 1 << 20)},
        {"short lines", Repeat("line\r\n", 1 << 20)},
        {"one line too many", "1\r\n2\r\n3\r\n4\r\n5\r\n6"},
    };
    const QFontMetrics metrics(Font());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString shown = Fit(c.message);
        const QStringList lines = shown.split(QLatin1Char('\n'));
        EXPECT_LE(lines.size(), kLines);
        for (const QString& line : lines) EXPECT_LE(metrics.horizontalAdvance(line), kWidth) << line.toStdString();
        EXPECT_TRUE(shown.endsWith(kEllipsis)) << shown.right(20).toStdString();
        EXPECT_FALSE(shown.contains(QLatin1Char('\r')));
    }
}

// Wrapping keeps every character of a message that fits in the lines, breaking at spaces where it can.
TEST_F(MessageTextTest, WrappedMessageKeepsEveryWord) {
    const Text message = "the picture address was taken and will be checked before it shows up in the list";
    const QString shown = Fit(message);
    EXPECT_GT(shown.count(QLatin1Char('\n')), 0);
    EXPECT_FALSE(shown.endsWith(kEllipsis));
    EXPECT_EQ(QString(shown).replace(QLatin1Char('\n'), QLatin1Char(' ')).toStdString(), message);
}

}  // namespace
