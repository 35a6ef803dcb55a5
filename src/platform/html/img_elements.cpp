/*
 * Finds img elements in HTML text, with their decoded id and src attributes, by a small forward
 * scanner. FindImageElements walks from one '<' to the next, skipping comments, declarations,
 * processing instructions and end tags, and reads each start tag with ReadStartTag. Attribute
 * values stay views into the text until DecodeAttribute turns character references into UTF-8. The
 * content of script, style, textarea and title is skipped, so markup inside them yields no
 * elements.
 */
#include "platform/html/img_elements.h"

#include <cstdint>
#include <map>

namespace html {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

std::string Lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = Lower(c);
    return out;
}

// Where the lower-case needle first occurs in text at or after from, ignoring ASCII case; npos if not.
std::size_t FindNoCase(std::string_view text, std::string_view needle, std::size_t from) {
    // Each window of the text is lowered before comparing, so a needle holding upper case never
    // matches.
    for (std::size_t i = from; i + needle.size() <= text.size(); ++i) {
        if (Lowered(text.substr(i, needle.size())) == needle) return i;
    }
    return std::string_view::npos;
}

void AppendUtf8(std::string& out, std::uint32_t code) {
    // NUL, values past U+10FFFF and surrogate halves become U+FFFD; for 0xE9 the two-byte branch
    // writes 0xC3 0xA9.
    if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = 0xFFFD;
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// The character reference "&name;" starting at text[0], appended to out; its length, or 0 if none.
std::size_t DecodeReference(std::string_view text, std::string& out) {
    const std::size_t semicolon = text.find(';');
    // The name between '&' and ';' must hold 1 to 9 characters, and the first ';' in the rest of
    // the text is the one used.
    if (semicolon == std::string_view::npos || semicolon < 2 || semicolon > 10) return 0;
    const std::string_view name = text.substr(1, semicolon - 1);
    static const std::map<std::string_view, char> kNamed = {
        {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
    // Named references compare case-sensitively, so "&AMP;" is not decoded.
    if (auto named = kNamed.find(name); named != kNamed.end()) {
        out += named->second;
        return semicolon + 1;
    }
    // For "&#x41;" the semicolon is at 5 and the name "#x41", code 0x41 appends "A", and 6 bytes
    // are used.
    if (name[0] != '#' || name.size() < 2) return 0;
    const bool hex = name[1] == 'x' || name[1] == 'X';
    const std::string_view digits = name.substr(hex ? 2 : 1);
    if (digits.empty()) return 0;
    std::uint32_t code = 0;
    for (char c : digits) {
        int digit = -1;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (hex && Lower(c) >= 'a' && Lower(c) <= 'f') digit = Lower(c) - 'a' + 10;
        // Any other character makes the whole reference literal text.
        if (digit < 0) return 0;
        code = code * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit);  // at most 8 digits: no overflow
    }
    AppendUtf8(out, code);
    return semicolon + 1;
}

std::string DecodeAttribute(std::string_view value) {
    std::string out;
    for (std::size_t i = 0; i < value.size();) {
        // An unknown or malformed reference uses 0 bytes, so its '&' is copied as is and scanning
        // goes on after it.
        const std::size_t used = value[i] == '&' ? DecodeReference(value.substr(i), out) : 0;
        if (used > 0) {
            i += used;
        } else {
            out += value[i++];
        }
    }
    return out;
}

struct StartTag {
    std::string name;                             // lower case
    // Views into the scanned text, which must outlive the tag.
    std::map<std::string, std::string_view> attributes;  // lower-case names, raw values
    std::size_t end = 0;                          // just past the tag
};

// Reads the start tag whose name begins at text[at].
StartTag ReadStartTag(std::string_view text, std::size_t at) {
    StartTag tag;
    std::size_t i = at;
    while (i < text.size() && !IsSpace(text[i]) && text[i] != '/' && text[i] != '>') ++i;
    // The name runs to a space, '/' or '>'; for <img id="a" SRC=b.gif> it is "img", and the
    // attributes become id a and src b.gif.
    tag.name = Lowered(text.substr(at, i - at));
    for (;;) {
        while (i < text.size() && (IsSpace(text[i]) || text[i] == '/')) ++i;
        if (i >= text.size()) break;
        if (text[i] == '>') {
            ++i;
            break;
        }
        const std::size_t nameStart = i++;  // a leading '=' belongs to the name
        while (i < text.size() && !IsSpace(text[i]) && text[i] != '/' && text[i] != '>' && text[i] != '=') ++i;
        const std::string name = Lowered(text.substr(nameStart, i - nameStart));
        // An attribute without '=' gets an empty value, and i stays just past its name.
        std::string_view value;
        std::size_t j = i;
        while (j < text.size() && IsSpace(text[j])) ++j;
        if (j < text.size() && text[j] == '=') {
            ++j;
            while (j < text.size() && IsSpace(text[j])) ++j;
            if (j < text.size() && (text[j] == '"' || text[j] == '\'')) {
                // An unclosed quote takes the rest of the text as the value.
                const std::size_t close = text.find(text[j], j + 1);
                const std::size_t stop = close == std::string_view::npos ? text.size() : close;
                value = text.substr(j + 1, stop - j - 1);
                i = close == std::string_view::npos ? text.size() : close + 1;
            } else {
                std::size_t k = j;
                while (k < text.size() && !IsSpace(text[k]) && text[k] != '>') ++k;
                value = text.substr(j, k - j);
                i = k;
            }
        }
        // With emplace the first of repeated attribute names wins.
        tag.attributes.emplace(name, value);
    }
    // Without a closing '>' the tag ends at the end of the text.
    tag.end = i;
    return tag;
}

}  // namespace

std::vector<ImageElement> FindImageElements(std::string_view html) {
    std::vector<ImageElement> images;
    std::size_t pos = 0;
    while ((pos = html.find('<', pos)) != std::string_view::npos) {
        const std::string_view rest = html.substr(pos);
        // An unclosed comment ends the scan.
        if (rest.starts_with("<!--")) {
            const std::size_t close = html.find("-->", pos + 4);
            pos = close == std::string_view::npos ? html.size() : close + 3;
            continue;
        }
        if (rest.size() < 2 || !(IsAsciiLetter(rest[1]) || rest[1] == '!' || rest[1] == '?' || rest[1] == '/')) {
            ++pos;  // a plain '<' in text
            continue;
        }
        // Anything starting "<!", "<?" or "</" is skipped to the next '>'.
        if (!IsAsciiLetter(rest[1])) {
            const std::size_t close = html.find('>', pos);
            pos = close == std::string_view::npos ? html.size() : close + 1;
            continue;
        }
        const StartTag tag = ReadStartTag(html, pos + 1);
        pos = tag.end;
        if (tag.name == "img") {
            // An img is listed even without id or src, which then stay empty.
            ImageElement image;
            if (auto id = tag.attributes.find("id"); id != tag.attributes.end()) image.id = DecodeAttribute(id->second);
            if (auto src = tag.attributes.find("src"); src != tag.attributes.end()) image.src = DecodeAttribute(src->second);
            images.push_back(std::move(image));
        } else if (tag.name == "script" || tag.name == "style" || tag.name == "textarea" || tag.name == "title") {
            // Scanning resumes at the end tag, which the "</" branch then skips;
            // <script>"<img>"</script> yields no element.
            const std::size_t close = FindNoCase(html, "</" + tag.name, pos);
            pos = close == std::string_view::npos ? html.size() : close;
        }
    }
    return images;
}

}  // namespace html
