#pragma once
// Cutting marked text and header values out of texts.
#include <optional>

#include "base/text.h"

// The text between the first left marker found from start and the first right marker after it; the empty
// text when either is missing. "#引号" in a marker stands for a double quote. Markers match ASCII letters
// regardless of case unless caseSensitive is true. Omitted start and flag behave as 0 and false.
Text TextBetween(const Text& text, const Text& left, const Text& right, std::optional<int> start = std::nullopt,
                 std::optional<bool> caseSensitive = std::nullopt);

// Everything after the line's first ":", trimmed of spaces; the empty text when it holds no ":".
Text HeaderValue(const Text& line);
