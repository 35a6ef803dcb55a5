#pragma once
// The caller's request header text, as the lines that go on the wire.
#include <string>
#include <string_view>
#include <vector>

namespace inet {

// The lines of a header text in order. CR LF ends a line, and so does a lone CR or LF, so no line can
// carry a line break onto the wire; empty lines and lines without a name and ":" are left out.
std::vector<std::string> HeaderLines(std::string_view text);

// Whether the line names the header (letter case does not matter).
bool NamesHeader(std::string_view line, std::string_view name);

// Whether some line names the header (letter case does not matter).
bool HasHeader(const std::vector<std::string>& lines, std::string_view name);

// The lines without those naming one of names.
std::vector<std::string> WithoutHeaders(const std::vector<std::string>& lines,
                                        const std::vector<std::string_view>& names);

}  // namespace inet
