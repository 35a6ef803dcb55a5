// The parts of the graphics layer that reach windows: their device contexts and the layered update.
#include "platform/gfx/gfx_objects.h"
#include "platform/wm/wm_qt.h"

namespace gfx {

HDC GetDC(wm::HWND window) { return wm::IsWindow(window) ? detail::AddWindowContext(window) : 0; }

int ReleaseDC(wm::HWND window, HDC dc) { return detail::RemoveWindowContext(window, dc); }

int UpdateLayeredWindow(wm::HWND window, HDC /*destination*/, const POINT* position, const SIZE* size, HDC source,
                        const POINT* sourcePoint, std::uint32_t /*colourKey*/, const BLENDFUNCTION* /*blend*/,
                        std::uint32_t /*flags*/) {
    if (!wm::IsWindow(window)) return 0;
    detail::Surface* surface = detail::FindSurface(detail::SelectedSurface(source));
    if (surface == nullptr) return 0;
    const QImage& image = surface->image;
    const QPoint from = sourcePoint ? QPoint(sourcePoint->x, sourcePoint->y) : QPoint(0, 0);
    const QSize extent = size ? QSize(size->cx, size->cy) : image.size();
    if (extent.width() <= 0 || extent.height() <= 0 || !image.rect().contains(QRect(from, extent))) return 0;

    wm::RECT rect;
    wm::GetWindowRect(window, &rect);
    const QPoint place = position ? QPoint(position->x, position->y) : QPoint(rect.left, rect.top);
    if (place != QPoint(rect.left, rect.top) || extent != QSize(rect.right - rect.left, rect.bottom - rect.top)) {
        wm::SetWindowPos(window, 0, place.x(), place.y(), extent.width(), extent.height(),
                         wm::SWP_NOZORDER | wm::SWP_NOACTIVATE);
    }
    // The whole surface is handed over shared, without a copy, with the part of it that was drawn on, unless
    // its pixels can still change under the window.
    const QRect part(from, extent);
    const bool shareable = part == image.rect() && !surface->bitsGiven;
    QImage picture = shareable ? image : image.copy(part);
    detail::RecordLayered(window, picture);
    wm::SetLayeredImage(window, picture, surface->Drawn().intersected(part).translated(-from));
    return 1;
}

}  // namespace gfx
