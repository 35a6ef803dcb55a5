#pragma once
// Paints a host's shadow window: a 32-bit surface of its size, the shade in the band around the host's
// area, the host's area fully transparent, handed to the layered window as its per-pixel-alpha picture.
#include <cstdint>
#include <optional>

#include "platform/gfx/gdiplus.h"
#include "platform/wm/wm.h"

// host is the window that carries the shadow. An omitted or 0 size takes the shadow window's own size.
void RenderShadow(wm::HWND host, std::optional<std::int32_t> width, std::optional<std::int32_t> height);

// Draws the shade of shadow (colour and size from its properties) onto the surface selected into dc:
// the built-in artwork for size 5 and 10 in colour 0, else one rounded ring per pixel of size.
void PaintShadow(wm::HWND shadow, gfx::HDC dc, std::int32_t width, std::int32_t height);

// colour has red in its lowest byte; the top byte is ignored. Only the low 8 bits of alpha count.
gfx::ARGB ColorToArgb(std::int32_t colour, std::int32_t alpha);

// A new path of a rectangle with rounded corners (radius capped at 100); a plain rectangle for radius 0 or
// less. The caller deletes it.
gfx::GpPath* RoundRectPath(float x, float y, float width, float height, std::int32_t radius);
