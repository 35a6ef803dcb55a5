#pragma once
// A message as a box can show it: wrapped to the room the box gives it and cut with "…" after the lines
// that fit. Only as much of the message is read as the room could show, however long the message is.
#include <QFont>
#include <QString>

#include "base/text.h"

namespace form {

// The message (code page 936, lines ended by CR LF or LF) as lines joined by LF: each at most width
// pixels wide in the font, at most maxLines of them (at least one). A line too wide is wrapped, at a word
// boundary where there is one. When the message has more, the last line shown ends in "…". A message
// that fits comes back as it is, its CR LF as LF.
QString FitMessageText(const Text& message, const QFont& font, int width, int maxLines);

}  // namespace form
