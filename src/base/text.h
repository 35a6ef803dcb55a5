#pragma once
// The shared value types: texts are code page 936 bytes, buffers are owned runs of bytes.
#include <cstdint>
#include <string>
#include <vector>

// A text in code page 936. It never holds a NUL byte; the empty and the missing text are one value.
using Text = std::string;

// An owned run of bytes; the empty and the missing buffer are one value.
using ByteBuffer = std::vector<std::uint8_t>;

// An owned list of texts, numbered from 1 through ListCount / ListItem (src/text/text_ops.h).
struct TextList {
    std::vector<Text> items;
};
