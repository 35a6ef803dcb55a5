#pragma once
// The fatal-error report: a box captioned "错误" with the error icon, then the end of the program with
// exit code -1 (255 as a Linux parent sees it) and without the exit routines.
#include "base/text.h"

namespace form {

// The box's text: "运行时出错!" and two CR LF; when errorNumber is not 0, "错误代码：", the number and two
// CR LF; when message is not empty, "错误信息：", the message and one CR LF.
Text FatalReportText(int errorNumber, const Text& message);

// Shows the report on the UI thread (from any thread) and ends the program; it does not return.
[[noreturn]] void FatalError(int errorNumber, const Text& message);

}  // namespace form
