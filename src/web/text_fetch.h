#pragma once
// Fetching a UTF-8 resource as local (code page 936) text.
#include <cstdint>
#include <optional>

#include "base/text.h"

// WebRequest with the same parameters, its body decoded from UTF-8. The text ends at the body's first NUL.
Text WebFetchText(const Text& url, std::optional<std::int32_t> mode = std::nullopt,
                  const std::optional<Text>& postText = std::nullopt, Text* cookies = nullptr,
                  Text* newCookies = nullptr, Text* headers = nullptr, Text* redirect = nullptr,
                  std::optional<bool> noRedirect = std::nullopt, ByteBuffer* body = nullptr,
                  const std::optional<Text>& proxy = std::nullopt, Text* rawHeaders = nullptr);

// UTF-8 bytes as code page 936 text; malformed sequences and characters the code page lacks become '?'.
Text Utf8ToLocal(const ByteBuffer& utf8);
// UTF-8 bytes as little-endian UTF-16 units, no terminator.
ByteBuffer Utf8ToUtf16(const ByteBuffer& utf8);
// Little-endian UTF-16 units (an odd last byte is ignored) as code page 936 text, cut at its first NUL.
Text Utf16ToLocal(const ByteBuffer& utf16);
