#pragma once
// The program's globals. The shadow artworks (ShadowArtSmall, ShadowArtLarge) are declared in
// shadow/shadow_art.h and the graphics start-up token (GdiplusToken) in shadow/gdiplus_startup.h.
#include <array>
#include <atomic>
#include <cstdint>

#include "base/text.h"
#include "base/window_ref.h"

// The page the grid shows or is about to show; 1 once the main window has been created.
extern std::atomic<std::int32_t> CurrentPage;
// Pages of the last list downloaded; 0 until a list with a line has arrived.
extern std::atomic<std::int32_t> PageCount;
// Slot i (PictureSlots[i - 1]) names the grid's picture box 图片框EXi once the main window has been created.
extern std::array<ControlRef, 12> PictureSlots;
// The fields of the last server chunk (UI thread only).
extern TextList ReplyFields;
// The last picture list downloaded.
extern Text ListText;
