#pragma once
// Conversions between UTF-8, UTF-16 and code page 936 (GBK, as Windows defines it).
#include <cstdint>
#include <string>
#include <string_view>

namespace codepage {

inline constexpr unsigned CP_GBK = 936;
inline constexpr unsigned CP_UTF8 = 65001;
inline constexpr std::uint32_t WC_COMPOSITECHECK = 0x200;

// Windows-shaped conversions. With outSize 0 they only measure and return the number of units (bytes)
// the result needs; otherwise they convert into out and return the number written, or 0 when out is too
// small. inLength is explicit: NUL bytes convert like any other character. Malformed input never fails:
// it becomes U+FFFD on the way to UTF-16. Characters code page 936 lacks become '?'.
// WC_COMPOSITECHECK composes a base character with the combining marks that follow it where a
// precomposed character exists; nothing else is normalised.
int MultiByteToWideChar(unsigned codePage, std::uint32_t flags, const char* in, int inLength, char16_t* out,
                        int outSize);
int WideCharToMultiByte(unsigned codePage, std::uint32_t flags, const char16_t* in, int inLength, char* out,
                        int outSize);

std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);
// Composes as WC_COMPOSITECHECK does.
std::string Utf16ToCp936(std::u16string_view utf16);
std::u16string Cp936ToUtf16(std::string_view cp936);

std::string Utf8ToCp936(std::string_view utf8);
std::string Cp936ToUtf8(std::string_view cp936);

}  // namespace codepage
