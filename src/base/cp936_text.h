#pragma once
// The system's own code page 936 texts are kept as escaped byte strings, with the readable (UTF-8) form
// beside each. A subsystem's text header lists them in one X-macro table:
//
//   #define APP_TEXTS(X)
//       X(kRefreshRequest, "\xCB\xA2\xD0\xC2\xCA\xFD\xBE\xDD----1", "刷新数据----1")
//   APP_TEXTS(VELMORA_DEFINE_CP936_TEXT)
//
// (each table line but the last ends in a line continuation) and tests/base/cp936_texts_test.cpp converts
// every readable form and compares it with the bytes.
#define VELMORA_DEFINE_CP936_TEXT(name, bytes, readable) inline constexpr char name[] = bytes;
