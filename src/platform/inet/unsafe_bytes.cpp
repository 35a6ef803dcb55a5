/*
 * Percent-encodes every byte at or below space, and every byte at or above 0x7F, as '%' and two
 * uppercase hex digits. Every other byte is copied unchanged.
 */
#include "platform/inet/unsafe_bytes.h"

namespace inet {

std::string EscapeUnsafeBytes(std::string_view text) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (c <= 0x20 || c >= 0x7F) {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

}  // namespace inet
