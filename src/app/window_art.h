#pragma once
// The pictures the window templates hold, built into the program.
#include "base/text.h"

// 175 x 126 RGBA PNG: the grid's and the preview's picture until a page's picture replaces it.
extern const ByteBuffer PlaceholderPicture;
// 208 x 56 PNG: the word mark in the main window's top left corner.
extern const ByteBuffer LogoPicture;
