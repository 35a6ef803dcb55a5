/*
 * Fetches a URL through WebRequest, passing the other arguments straight on. It turns the UTF-8
 * response bytes into code page 936 text by way of UTF-16.
 */
#include "web/text_fetch.h"

#include <string>

#include "text/text_ops.h"
#include "platform/codepage/codepage.h"
#include "web/web_request.h"

Text WebFetchText(const Text& url, std::optional<std::int32_t> mode, const std::optional<Text>& postText,
                  Text* cookies, Text* newCookies, Text* headers, Text* redirect, std::optional<bool> noRedirect,
                  ByteBuffer* body, const std::optional<Text>& proxy, Text* rawHeaders) {
    const ByteBuffer response =
        WebRequest(url, mode, postText, cookies, newCookies, headers, redirect, noRedirect, body, proxy, rawHeaders);
    return Utf8ToLocal(response);
}

Text Utf8ToLocal(const ByteBuffer& utf8) { return Utf16ToLocal(Utf8ToUtf16(utf8)); }

ByteBuffer Utf8ToUtf16(const ByteBuffer& utf8) {
    const char* in = reinterpret_cast<const char*>(utf8.data());
    const int n = BytesLength(utf8);
    // The first call only measures the UTF-16 units and the second fills them. When the measure is
    // 0, nothing is converted and the result is empty.
    const int units = codepage::MultiByteToWideChar(codepage::CP_UTF8, 0, in, n, nullptr, 0);
    std::u16string converted(static_cast<size_t>(units), u'\0');
    if (units > 0) codepage::MultiByteToWideChar(codepage::CP_UTF8, 0, in, n, converted.data(), units);

    ByteBuffer result = BlankBytes(units * 2);
    for (int i = 0; i < units; ++i) {
        // Each unit is stored low byte first.
        result[2 * i] = static_cast<std::uint8_t>(converted[i] & 0xFF);
        result[2 * i + 1] = static_cast<std::uint8_t>(converted[i] >> 8);
    }
    return result;
}

Text Utf16ToLocal(const ByteBuffer& utf16) {
    // An odd last byte is ignored.
    const int units = BytesLength(utf16) / 2;
    std::u16string in(static_cast<size_t>(units), u'\0');
    for (int i = 0; i < units; ++i) in[i] = static_cast<char16_t>(utf16[2 * i] | (utf16[2 * i + 1] << 8));

    const int size = codepage::WideCharToMultiByte(codepage::CP_GBK, codepage::WC_COMPOSITECHECK, in.data(), units,
                                                   nullptr, 0);
    ByteBuffer local = BlankBytes(size);
    if (size > 0)
        codepage::WideCharToMultiByte(codepage::CP_GBK, codepage::WC_COMPOSITECHECK, in.data(), units,
                                      reinterpret_cast<char*>(local.data()), size);
    // ToText stops at the first zero byte, so a U+0000 in the input ends the text there.
    return ToText(local);
}
