#pragma once
// Graphics start-up, images decoded from streams, and drawing on device contexts: clip, smoothing,
// pens, paths and images. Pixel centres sit at whole coordinates, so a 1-pixel line at x = 3 covers
// pixel column 3.
#include <cstdint>

#include "platform/gfx/gdi.h"
#include "platform/gfx/stream.h"

namespace gfx {

enum GpStatus : int {
    Ok = 0,
    GenericError = 1,
    InvalidParameter = 2,
    OutOfMemory = 3,
    ObjectBusy = 4,
    InsufficientBuffer = 5,
    NotImplemented = 6,
    Win32Error = 7,
    WrongState = 8,
    Aborted = 9,
    FileNotFound = 10,
    ValueOverflow = 11,
    AccessDenied = 12,
    UnknownImageFormat = 13,
    GdiplusNotInitialized = 18,
};

struct GdiplusStartupInput {
    std::uint32_t GdiplusVersion = 1;
    void* DebugEventCallback = nullptr;
    int SuppressBackgroundThread = 0;
    int SuppressExternalCodecs = 0;
};
struct GdiplusStartupOutput;

GpStatus GdiplusStartup(std::uintptr_t* token, const GdiplusStartupInput* input, GdiplusStartupOutput* output);

class GpImage;
class GpGraphics;
class GpPen;
class GpPath;
class GpBrush;
using GpSolidFill = GpBrush;

using ARGB = std::uint32_t;
using REAL = float;

enum GpUnit : int { UnitWorld = 0, UnitDisplay = 1, UnitPixel = 2 };
enum GpFillMode : int { FillModeAlternate = 0, FillModeWinding = 1 };
enum CombineMode : int {
    CombineModeReplace = 0,
    CombineModeIntersect = 1,
    CombineModeUnion = 2,
    CombineModeXor = 3,
    CombineModeExclude = 4,
    CombineModeComplement = 5,
};
enum SmoothingMode : int { SmoothingModeDefault = 0, SmoothingModeNone = 3, SmoothingModeAntiAlias = 4 };
enum CompositingQuality : int { CompositingQualityDefault = 0, CompositingQualityAssumeLinear = 4 };

// Images.
GpStatus GdipCreateBitmapFromStream(IStream* stream, GpImage** image);  // *image null when not decoded
GpStatus GdipGetImageWidth(GpImage* image, std::uint32_t* width);
GpStatus GdipGetImageHeight(GpImage* image, std::uint32_t* height);
GpStatus GdipGetImageDimension(GpImage* image, REAL* width, REAL* height);
GpStatus GdipDisposeImage(GpImage* image);

// Graphics on the surface selected into a device context.
GpStatus GdipCreateFromHDC(HDC dc, GpGraphics** graphics);
GpStatus GdipDeleteGraphics(GpGraphics* graphics);
GpStatus GdipSetClipHrgn(GpGraphics* graphics, HRGN region, CombineMode mode);
GpStatus GdipResetClip(GpGraphics* graphics);
GpStatus GdipSetSmoothingMode(GpGraphics* graphics, SmoothingMode mode);
GpStatus GdipSetCompositingQuality(GpGraphics* graphics, CompositingQuality quality);

// Brushes: a solid fill of one colour.
GpStatus GdipCreateSolidFill(ARGB colour, GpSolidFill** brush);
GpStatus GdipDeleteBrush(GpBrush* brush);
// Fills the whole pixels from (x, y) to (x + width, y + height), exclusive, within the clip.
GpStatus GdipFillRectangleI(GpGraphics* graphics, GpBrush* brush, int x, int y, int width, int height);

// Pens and paths.
GpStatus GdipCreatePen1(ARGB colour, REAL width, GpUnit unit, GpPen** pen);
GpStatus GdipDeletePen(GpPen* pen);
GpStatus GdipCreatePath(GpFillMode mode, GpPath** path);
GpStatus GdipDeletePath(GpPath* path);
GpStatus GdipAddPathRectangle(GpPath* path, REAL x, REAL y, REAL width, REAL height);
// An arc of the ellipse in the rectangle; angles in degrees, clockwise from the positive x axis.
// Consecutive arcs of one figure are joined by straight lines.
GpStatus GdipAddPathArc(GpPath* path, REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle);
GpStatus GdipClosePathFigure(GpPath* path);
GpStatus GdipDrawPath(GpGraphics* graphics, GpPen* pen, GpPath* path);

// Draws the source rectangle of the image stretched onto the destination rectangle.
struct GpImageAttributes;
using DrawImageAbort = int (*)(void*);
GpStatus GdipDrawImageRectRect(GpGraphics* graphics, GpImage* image, REAL dstX, REAL dstY, REAL dstWidth,
                               REAL dstHeight, REAL srcX, REAL srcY, REAL srcWidth, REAL srcHeight, GpUnit srcUnit,
                               const GpImageAttributes* attributes, DrawImageAbort callback, void* callbackData);

}  // namespace gfx
