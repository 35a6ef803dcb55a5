#pragma once
// Device contexts, 32-bit surfaces, regions and the layered-window update.
#include <cstdint>

#include "platform/wm/wm.h"

namespace gfx {

using HDC = std::uintptr_t;
using HGDIOBJ = std::uintptr_t;
using HBITMAP = HGDIOBJ;
using HRGN = HGDIOBJ;
using HANDLE = std::uintptr_t;

struct BITMAPINFOHEADER {
    std::uint32_t biSize = 0;
    std::int32_t biWidth = 0;
    std::int32_t biHeight = 0;  // positive: rows bottom-up
    std::uint16_t biPlanes = 0;
    std::uint16_t biBitCount = 0;
    std::uint32_t biCompression = 0;
    std::uint32_t biSizeImage = 0;
    std::int32_t biXPelsPerMeter = 0;
    std::int32_t biYPelsPerMeter = 0;
    std::uint32_t biClrUsed = 0;
    std::uint32_t biClrImportant = 0;
};

struct RGBQUAD {
    std::uint8_t rgbBlue = 0;
    std::uint8_t rgbGreen = 0;
    std::uint8_t rgbRed = 0;
    std::uint8_t rgbReserved = 0;
};

struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};

struct POINT {
    int x = 0;
    int y = 0;
};

struct SIZE {
    int cx = 0;
    int cy = 0;
};

struct BLENDFUNCTION {
    std::uint8_t BlendOp = 0;
    std::uint8_t BlendFlags = 0;
    std::uint8_t SourceConstantAlpha = 0;
    std::uint8_t AlphaFormat = 0;
};

inline constexpr std::uint32_t BI_RGB = 0;
inline constexpr std::uint32_t DIB_RGB_COLORS = 0;
inline constexpr std::uint8_t AC_SRC_OVER = 0;
inline constexpr std::uint8_t AC_SRC_ALPHA = 1;
inline constexpr std::uint32_t ULW_ALPHA = 0x00000002;

HDC GetDC(wm::HWND window);  // 0 when the handle names no window
int ReleaseDC(wm::HWND window, HDC dc);
HDC CreateCompatibleDC(HDC dc);  // a memory context; 0 given: compatible with the screen
int DeleteDC(HDC dc);

// A 32-bit surface of premultiplied pixels, every byte 0. bits, when given, receives the pixel address.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, std::uint32_t usage, void** bits, HANDLE section,
                         std::uint32_t offset);
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);  // returns the previous object of its kind; 0 on failure
int DeleteObject(HGDIOBJ object);              // fails for an object selected into a context

// Left and top inclusive, right and bottom exclusive.
HRGN CreateRectRgn(int left, int top, int right, int bottom);

inline constexpr int RGN_AND = 1;
inline constexpr int RGN_OR = 2;
inline constexpr int RGN_XOR = 3;
inline constexpr int RGN_DIFF = 4;
inline constexpr int RGN_COPY = 5;
inline constexpr int RGN_ERROR = 0;
inline constexpr int NULLREGION = 1;
inline constexpr int SIMPLEREGION = 2;
inline constexpr int COMPLEXREGION = 3;

// Sets destination to first combined with second by mode (second is unused for RGN_COPY); returns the
// kind of the result, or RGN_ERROR.
int CombineRgn(HRGN destination, HRGN first, HRGN second, int mode);

// Hands the surface selected into source to the layered window as its picture.
int UpdateLayeredWindow(wm::HWND window, HDC destination, const POINT* position, const SIZE* size, HDC source,
                        const POINT* sourcePoint, std::uint32_t colourKey, const BLENDFUNCTION* blend,
                        std::uint32_t flags);

}  // namespace gfx
