/*
 * Splits the caller's header text into the lines that go on the wire and finds lines by header
 * name. A line ends at any CR or LF. A line is kept only when it has a non-empty name before its
 * first ':' and does not start with a space or tab, so folded continuation lines are dropped.
 * Names are compared case-insensitively after trailing blanks are trimmed.
 */
#include "platform/inet/request_headers.h"

#include <algorithm>
#include <cctype>

namespace inet {
namespace {

// The text before the first ':', with trailing spaces and tabs removed: "Host :x" names "Host".
// Without a colon it is the whole line.
std::string_view NameOf(std::string_view line) {
    std::string_view name = line.substr(0, line.find(':'));
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.remove_suffix(1);
    return name;
}

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

}  // namespace

bool NamesHeader(std::string_view line, std::string_view name) {
    return line.find(':') != std::string_view::npos && SameName(NameOf(line), name);
}

std::vector<std::string> HeaderLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    // The <= also examines the text after the last break. Between CR and LF an empty piece arises,
    // which is dropped for lacking a colon.
    while (start <= text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        size_t colon = line.find(':');
        if (colon != std::string_view::npos && !NameOf(line).empty() && line.front() != ' ' && line.front() != '\t')
            lines.emplace_back(line);
        start = end + 1;
    }
    return lines;
}

bool HasHeader(const std::vector<std::string>& lines, std::string_view name) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return NamesHeader(l, name); });
}

std::vector<std::string> WithoutHeaders(const std::vector<std::string>& lines,
                                        const std::vector<std::string_view>& names) {
    std::vector<std::string> kept;
    for (const std::string& line : lines) {
        // Every line is tested against every name; the lines that match none are kept, in order.
        bool named = std::any_of(names.begin(), names.end(), [&](std::string_view n) { return NamesHeader(line, n); });
        if (!named) kept.push_back(line);
    }
    return kept;
}

}  // namespace inet
