#pragma once
// The graphics layer's own objects behind its handles. Internal to src/platform/gfx.
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRegion>
#include <atomic>

#include "platform/gfx/gdiplus.h"
#include "platform/gfx/gfx_probe.h"
#include "platform/gfx/surface_memory.h"

namespace gfx {

class GpImage {
public:
    QImage picture;  // premultiplied ARGB
};

namespace detail {
struct Surface;
}

class GpGraphics {
public:
    HBITMAP surface = 0;
    detail::Surface* target = nullptr;  // the surface's pixels, alive while the graphics object uses them
    QPainter painter;
};

class GpPen {
public:
    QPen pen;
};

class GpBrush {
public:
    QBrush brush;
    quint32 onClear = 0;  // the premultiplied pixel a fill leaves where the surface was 0
};

class GpPath {
public:
    QPainterPath path;
    bool figureOpen = false;  // the next arc joins the current figure
};

namespace detail {

// A 32-bit surface, a rectangular region or a device context.
struct Surface {
    QImage image;
    PixelBlock* block = nullptr;  // the memory the image was made on
    // The caller was given the pixel address and may write past the image: a copy sharing the pixels would
    // change with them. (A copy of an image being painted on is made deep by the image itself.)
    bool bitsGiven = false;

    // Where the pixels may be non-zero; a drawing records the pixels it may have changed.
    QRegion Drawn() const { return DrawnRegion(image, block); }
    void Draw(const QRegion& region) { MarkDrawn(image, block, region); }
};
struct Region {
    QRegion area;
};

// Returns the surface or region behind a handle; null when the handle names none of that kind.
Surface* FindSurface(HGDIOBJ object);
Region* FindRegion(HGDIOBJ object);
// The surface selected into a memory context; 0 when none.
HBITMAP SelectedSurface(HDC dc);
// A window's own context; removing it checks that it belongs to the window.
HDC AddWindowContext(wm::HWND window);
int RemoveWindowContext(wm::HWND window, HDC dc);
// A surface in use cannot be deleted.
void UseSurface(HBITMAP surface, int delta);

bool BlockExists(HGLOBAL block);
bool TakeFault(probe::Fault fault);
bool Started();

struct Counters {
    std::atomic<int> startup{0}, imageWidth{0}, imageHeight{0}, disposeImage{0}, streamRelease{0}, globalFree{0},
        drawImage{0}, drawPath{0};
    std::atomic<int> blocks{0}, streams{0}, images{0}, contexts{0}, gdiObjects{0}, graphics{0}, pens{0}, paths{0},
        brushes{0};
};
Counters& Count();

probe::Picture ToPicture(const QImage& image);
void RecordLayered(wm::HWND window, const QImage& image);

}  // namespace detail
}  // namespace gfx
