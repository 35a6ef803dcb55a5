#include "platform/inet/proxy_list.h"

#include <algorithm>
#include <cctype>

namespace inet {
namespace {

// Runs of separators give no empty tokens: "a;; b" with " ;" gives {"a", "b"}.
std::vector<std::string> Tokens(const std::string& text, const std::string& separators) {
    std::vector<std::string> tokens;
    std::string current;
    for (char c : text) {
        if (separators.find(c) != std::string::npos) {
            if (!current.empty()) tokens.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty()) tokens.push_back(current);
    return tokens;
}

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// Case-insensitive match with "*" (any run) and "?" (one byte).
bool Matches(const std::string& pattern, const std::string& host) {
    // The matching itself compares bytes exactly. It is case-insensitive only because the
    // constructor lowercases the patterns and For lowercases the host.
    size_t p = 0, h = 0, star = std::string::npos, resume = 0;
    while (h < host.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == host[h])) {
            ++p;
            ++h;
        } else if (p < pattern.size() && pattern[p] == '*') {
            // Remembers the star and where the host stood, so a later mismatch can retry with the
            // star taking one more byte.
            star = p++;
            resume = h;
        } else if (star != std::string::npos) {
            // Backtracking: for "*.lan" against "a.b.lan", the star takes "a", then "a.b", until
            // ".lan" lines up with the rest.
            p = star + 1;
            h = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

bool IsServerByte(unsigned char c) { return std::isalnum(c) || c == '.' || c == '-' || c == '_' || c == ':'; }

// "host", "host:port" or "http://host:port" as "http://host:port" (port 80 when absent); the empty text for
// anything else.
std::string ProxyUrl(std::string server) {
    const std::string scheme = "http://";
    if (Lower(server.substr(0, scheme.size())) == scheme) server.erase(0, scheme.size());
    while (!server.empty() && server.back() == '/') server.pop_back();
    if (server.empty() || !std::all_of(server.begin(), server.end(), [](char c) { return IsServerByte(c); }))
        return {};
    size_t colon = server.find(':');
    if (colon == std::string::npos) {
        server += ":80";
    } else if (server.find(':', colon + 1) != std::string::npos || colon == 0 || colon + 1 == server.size()) {
        return {};
    }
    return scheme + server;
}

}  // namespace

ProxyList::ProxyList(const std::string& proxies, const std::string& bypass) {
    for (const std::string& token : Tokens(proxies, " \t;")) {
        size_t eq = token.find('=');
        if (eq == std::string::npos) {
            entries_.push_back({"", token});
        } else {
            // A scheme is lowercased but the server text is kept as written. "http=" gives an
            // empty server, which For treats as direct.
            entries_.push_back({Lower(token.substr(0, eq)), token.substr(eq + 1)});
        }
    }
    for (const std::string& token : Tokens(bypass, " \t;,")) bypass_.push_back(Lower(token));
}

// Example: with "p:1 https=q:2", https goes to q:2 even though p:1 comes first, while http goes to
// p:1.
std::optional<std::string> ProxyList::For(const std::string& scheme, const std::string& host) const {
    const Entry* chosen = nullptr;
    for (const Entry& e : entries_) {
        if (e.scheme == scheme) {
            chosen = &e;
            break;
        }
        if (e.scheme.empty() && !chosen) chosen = &e;
    }
    if (!chosen || chosen->server.empty()) return std::nullopt;
    const std::string name = Lower(host);
    for (const std::string& pattern : bypass_) {
        // "<local>" matches host names without a dot; every other pattern goes through the
        // wildcard match.
        if (pattern == "<local>" ? name.find('.') == std::string::npos : Matches(pattern, name)) return std::nullopt;
    }
    return ProxyUrl(chosen->server);
}

}  // namespace inet
