#include "platform/form/message_text.h"

#include <QFontMetrics>
#include <QStringList>
#include <QTextLayout>

#include <algorithm>
#include <string_view>

#include "platform/codepage/codepage.h"

namespace form {
namespace {

// The bytes of the message's first count characters; a lead byte of code page 936 keeps its trail byte
// and a CR its LF.
std::string_view FirstCharacters(const Text& message, std::size_t count) {
    std::size_t end = 0;
    for (std::size_t taken = 0; end < message.size() && taken < count; ++taken) {
        const auto byte = static_cast<unsigned char>(message[end]);
        const bool pair = (byte >= 0x81 && byte <= 0xFE) || (byte == '\r' && message[end + 1] == '\n');
        end += pair && end + 1 < message.size() ? 2 : 1;
    }
    return std::string_view(message).substr(0, end);
}

// The narrowest advance a visible character of the font has, at least a pixel: no line holds more
// characters than the width over it.
int NarrowestAdvance(const QFontMetrics& metrics) {
    int narrowest = metrics.horizontalAdvance(QLatin1Char(' '));
    for (QChar c : QStringLiteral("il.,:;'|!")) narrowest = std::min(narrowest, metrics.horizontalAdvance(c));
    return std::max(narrowest, 1);
}

// Appends the paragraph's lines, wrapped to width, until lines holds max; false when some were left out.
bool AppendWrapped(const QString& paragraph, const QFont& font, int width, int max, QStringList& lines) {
    QTextLayout layout(paragraph, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList wrapped;
    bool complete = true;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        if (lines.size() + wrapped.size() == max) {
            complete = false;
            break;
        }
        line.setLineWidth(width);
        wrapped << paragraph.mid(line.textStart(), line.textLength());
    }
    layout.endLayout();
    if (complete && wrapped.size() <= 1) {
        lines << paragraph;  // it fits: as it is
        return true;
    }
    for (QString& line : wrapped) {
        while (line.endsWith(QLatin1Char(' '))) line.chop(1);  // the space where it was broken only widens it
        lines << line;
    }
    return complete;
}

}  // namespace

QString FitMessageText(const Text& message, const QFont& font, int width, int maxLines) {
    const QFontMetrics metrics(font);
    width = std::max(width, 1);
    maxLines = std::max(maxLines, 1);
    // Every shown line holds at most this many characters and its line break.
    const std::size_t perLine = static_cast<std::size_t>(width / NarrowestAdvance(metrics)) + 2;
    const std::string_view read = FirstCharacters(message, static_cast<std::size_t>(maxLines) * perLine);
    QString text = QString::fromStdU16String(codepage::Cp936ToUtf16(read));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));

    QStringList lines;
    bool complete = read.size() == message.size();
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        if (lines.size() == maxLines || !AppendWrapped(paragraph, font, width, maxLines, lines)) {
            complete = false;
            break;
        }
    }
    if (lines.isEmpty()) lines << QString();
    if (!complete) lines.last() = metrics.elidedText(lines.last() + QChar(0x2026), Qt::ElideRight, width);
    return lines.join(QLatin1Char('\n'));
}

}  // namespace form
