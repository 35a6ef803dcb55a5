/*
 * Keeps device contexts, 32-bit surfaces backed by QImage and regions as handle-addressed objects
 * in one map, all guarded by one mutex. Memory contexts start with a shared 1 x 1 stock surface,
 * and selecting moves a use count from the previous surface to the new one; DeleteObject refuses a
 * surface whose count is above zero and never deletes contexts, which go only through DeleteDC or
 * RemoveWindowContext. The contexts and gdiObjects counters in Count() are raised on each creation
 * and lowered on each removal.
 */
#include "platform/gfx/gdi.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <variant>

#include "platform/gfx/gfx_objects.h"
#include "platform/gfx/surface_memory.h"

namespace gfx {
namespace detail {
namespace {

struct Context {
    wm::HWND window = 0;     // a window's own context; 0 for a memory context
    // For a memory context this starts as the stock surface and is changed only by SelectObject.
    HBITMAP selected = 0;    // memory contexts: the selected surface
    bool memory = false;
};

struct StoredSurface {
    Surface surface;
    // Changed by SelectObject, CreateCompatibleDC, DeleteDC and UseSurface; above zero,
    // DeleteObject refuses the surface.
    int uses = 0;  // selected into a context, or drawn on by a graphics object
    bool stock = false;
};

using Object = std::variant<Context, StoredSurface, Region>;

// Guards the map, nextHandle and the use counts; Add and Find expect the caller to hold it.
std::mutex& Lock() {
    static std::mutex mutex;
    return mutex;
}

std::map<std::uintptr_t, Object>& Objects() {
    static std::map<std::uintptr_t, Object> objects;
    return objects;
}

// Handles are never reused: the first Add returns 0x20000, the next 0x20004, so a deleted handle
// finds nothing rather than a newer object, and 0 stays the failure value.
std::uintptr_t nextHandle = 0x20000;

std::uintptr_t Add(Object object) {
    std::uintptr_t handle = nextHandle;
    nextHandle += 4;
    Objects().emplace(handle, std::move(object));
    return handle;
}

template <class T>
T* Find(std::uintptr_t handle) {
    auto it = Objects().find(handle);
    // A handle of the wrong kind gives null just like an unknown one.
    return it == Objects().end() ? nullptr : std::get_if<T>(&it->second);
}

// The 1 x 1 surface every memory context starts with, as on the system.
HBITMAP StockSurface() {
    // Built once; the initializer takes Lock itself, so callers must call StockSurface before
    // taking the lock, as CreateCompatibleDC does, because std::mutex is not recursive.
    static HBITMAP stock = [] {
        StoredSurface s;
        s.surface.image = QImage(1, 1, QImage::Format_ARGB32_Premultiplied);
        s.surface.image.fill(0);
        s.stock = true;
        std::lock_guard guard(Lock());
        return Add(std::move(s));
    }();
    return stock;
}

}  // namespace

Surface* FindSurface(HGDIOBJ object) {
    std::lock_guard guard(Lock());
    StoredSurface* s = Find<StoredSurface>(object);
    // The pointer stays valid until DeleteObject erases the surface's entry.
    return s ? &s->surface : nullptr;
}

Region* FindRegion(HGDIOBJ object) {
    std::lock_guard guard(Lock());
    return Find<Region>(object);
}

HBITMAP SelectedSurface(HDC dc) {
    std::lock_guard guard(Lock());
    Context* c = Find<Context>(dc);
    if (c == nullptr || !c->memory) return 0;
    StoredSurface* s = Find<StoredSurface>(c->selected);
    // The stock surface reports as 0, meaning the context has no surface of its own selected.
    return s && !s->stock ? c->selected : 0;
}

void UseSurface(HBITMAP surface, int delta) {
    std::lock_guard guard(Lock());
    if (StoredSurface* s = Find<StoredSurface>(surface)) s->uses += delta;
}

HDC AddWindowContext(wm::HWND window) {
    std::lock_guard guard(Lock());
    ++Count().contexts;
    return Add(Context{window, 0, false});
}

int RemoveWindowContext(wm::HWND window, HDC dc) {
    std::lock_guard guard(Lock());
    Context* c = Find<Context>(dc);
    // Only a window context of that same window is removed.
    if (c == nullptr || c->memory || c->window != window) return 0;
    Objects().erase(dc);
    --Count().contexts;
    return 1;
}

}  // namespace detail

using namespace detail;

HDC CreateCompatibleDC(HDC dc) {
    HBITMAP stock = StockSurface();
    std::lock_guard guard(Lock());
    // A zero dc is allowed; any other must name a context, window or memory.
    if (dc != 0 && Find<Context>(dc) == nullptr) return 0;
    ++Count().contexts;
    ++Find<StoredSurface>(stock)->uses;
    return Add(Context{0, stock, true});
}

int DeleteDC(HDC dc) {
    std::lock_guard guard(Lock());
    Context* c = Find<Context>(dc);
    if (c == nullptr || !c->memory) return 0;
    // Only the count drops; the surface stays and can be deleted with DeleteObject afterwards.
    if (StoredSurface* s = Find<StoredSurface>(c->selected)) --s->uses;
    Objects().erase(dc);
    --Count().contexts;
    return 1;
}

HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, std::uint32_t /*usage*/, void** bits, HANDLE section,
                         std::uint32_t /*offset*/) {
    if (bits) *bits = nullptr;
    if (info == nullptr || section != 0) return 0;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    // Only 32-bit, uncompressed, single-plane surfaces with a header of at least 40 bytes are
    // made; a file-mapping section is refused.
    if (h.biSize < sizeof(std::uint32_t) * 10 || h.biBitCount != 32 || h.biCompression != BI_RGB || h.biPlanes != 1)
        return 0;
    const std::int64_t width = h.biWidth;
    // A negative height means a top-down image; only its size is used, widened first so negating
    // the lowest int cannot overflow.
    const std::int64_t height = h.biHeight < 0 ? -std::int64_t{h.biHeight} : std::int64_t{h.biHeight};
    // 32767 x 32767 is about 1.07 billion pixels, above the 268,435,456 limit, and is refused;
    // 16384 x 16384 is exactly the limit and passes.
    if (width <= 0 || height <= 0 || width > 32767 || height > 32767 || width * height > (std::int64_t{1} << 28))
        return 0;
    {
        std::lock_guard guard(Lock());
        // The lock is dropped before the allocation, so the context is checked on its own first.
        if (dc != 0 && Find<Context>(dc) == nullptr) return 0;
    }
    PixelBlock* block = TakeZeroedPixels(static_cast<int>(width * 4), static_cast<int>(height));
    if (block == nullptr) return 0;
    StoredSurface s;
    // The memory goes back when the last picture sharing it (a layered window's, say) lets go.
    s.surface.image = QImage(block->pixels, static_cast<int>(width), static_cast<int>(height), width * 4,
                             QImage::Format_ARGB32_Premultiplied, GiveBackPixels, block);
    s.surface.block = block;
    if (bits) {
        *bits = block->pixels;
        s.surface.bitsGiven = true;
        MarkDrawn(s.surface.image, block, s.surface.image.rect());  // whoever has the bits may write anywhere
    }
    std::lock_guard guard(Lock());
    ++Count().gdiObjects;
    return Add(std::move(s));
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
    std::lock_guard guard(Lock());
    Context* c = Find<Context>(dc);
    if (c == nullptr || !c->memory) return 0;
    StoredSurface* next = Find<StoredSurface>(object);
    if (next == nullptr) {
        // A region selected into a context becomes its clip; nothing here draws through it.
        return Find<Region>(object) ? 1 : 0;
    }
    HBITMAP previous = c->selected;
    // Reselecting the current surface leaves the counts untouched, so they cannot drift.
    if (previous == object) return previous;
    if (StoredSurface* old = Find<StoredSurface>(previous)) --old->uses;
    ++next->uses;
    c->selected = object;
    return previous;
}

int DeleteObject(HGDIOBJ object) {
    std::lock_guard guard(Lock());
    auto it = Objects().find(object);
    if (it == Objects().end() || std::holds_alternative<Context>(it->second)) return 0;
    if (auto* s = std::get_if<StoredSurface>(&it->second)) {
        // The stock surface reports success but is never deleted; regions are always deleted.
        if (s->stock) return 1;
        if (s->uses > 0) return 0;
    }
    Objects().erase(it);
    --Count().gdiObjects;
    return 1;
}

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
    std::lock_guard guard(Lock());
    ++Count().gdiObjects;
    // The system orders the corners itself.
    return Add(Region{QRegion(QRect(QPoint(std::min(left, right), std::min(top, bottom)),
                                    QPoint(std::max(left, right) - 1, std::max(top, bottom) - 1)))});
}

int CombineRgn(HRGN destination, HRGN first, HRGN second, int mode) {
    std::lock_guard guard(Lock());
    Region* to = Find<Region>(destination);
    const Region* a = Find<Region>(first);
    // RGN_COPY ignores second; the destination may be first or second, since the result is
    // computed before it is assigned.
    const Region* b = mode == RGN_COPY ? a : Find<Region>(second);
    if (to == nullptr || a == nullptr || b == nullptr) return RGN_ERROR;
    switch (mode) {
        case RGN_AND: to->area = a->area.intersected(b->area); break;
        case RGN_OR: to->area = a->area.united(b->area); break;
        case RGN_XOR: to->area = a->area.xored(b->area); break;
        case RGN_DIFF: to->area = a->area.subtracted(b->area); break;
        case RGN_COPY: to->area = a->area; break;
        default: return RGN_ERROR;
    }
    if (to->area.isEmpty()) return NULLREGION;
    return to->area.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

}  // namespace gfx
