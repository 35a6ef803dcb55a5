// Graphics objects on surfaces: clip, smoothing, pens, paths and image drawing.
#include <QPaintEngine>
#include <QPainterPathStroker>
#include <QRectF>
#include <algorithm>
#include <new>

#include "platform/gfx/gfx_objects.h"

namespace gfx {
namespace {

// Pixel centres sit at whole coordinates here and at half coordinates in the painter.
constexpr qreal kPixelCentre = 0.5;

bool Finite(REAL v) { return v == v && v - v == 0; }

// The pixels a drawing within bounds may change: those the bounds touch, within the clip.
QRegion Reach(const QPainter& painter, const QRectF& bounds) {
    const QRect touched = bounds.toAlignedRect();
    return painter.hasClipping() ? painter.clipRegion().intersected(touched) : QRegion(touched);
}

// The painter's raster engine hands every batch of more than about a hundred spans (one per row and edge)
// to a thread pool and waits for it; a ring around a large surface made some forty such hand-offs per
// render. So a large fill goes through pieces of the pixels it can reach, each a rectangle of a few rows
// given to the engine as its system clip: every batch stays small and is blended on this thread, and a
// plain rectangle spares the engine the set-up of a clip region for every piece. A row holds at most as
// many spans as the piece is wide, so narrow pieces take more rows. Rows are rasterized each on its own and
// the pieces do not overlap, so the pixels are the same as from one fill.
constexpr int kPieceRows = 32;
constexpr int kSpansPerBatch = 95;  // the engine splits a batch of 96 spans or more

void FillInPieces(QPainter& painter, const QPainterPath& outline, const QBrush& brush, const QRegion& reach) {
    if (reach.isEmpty()) return;
    if (reach.boundingRect().height() <= kPieceRows) {
        painter.fillPath(outline, brush);
        return;
    }
    QPaintDevice* device = painter.device();
    QPaintEngine* engine = painter.paintEngine();
    const QPainter::RenderHints hints = painter.renderHints();
    const bool clipped = painter.hasClipping();
    const QRegion clip = clipped ? painter.clipRegion() : QRegion();
    painter.end();
    for (const QRect& r : reach) {
        const int rows = std::max(kPieceRows, kSpansPerBatch / r.width());
        for (int top = r.top(); top <= r.bottom(); top += rows) {
            engine->setSystemClip(QRegion(r.left(), top, r.width(), std::min(rows, r.bottom() + 1 - top)));
            painter.begin(device);
            painter.setRenderHints(hints);
            painter.fillPath(outline, brush);
            painter.end();
        }
    }
    engine->setSystemClip(QRegion());
    painter.begin(device);
    painter.setRenderHints(hints);
    if (clipped) painter.setClipRegion(clip);
}

// What a fill with the brush leaves on a transparent pixel.
quint32 ColourOnClear(const QBrush& brush) {
    QImage pixel(1, 1, QImage::Format_ARGB32_Premultiplied);
    pixel.fill(0);
    QPainter painter(&pixel);
    painter.fillRect(QRect(0, 0, 1, 1), brush);
    painter.end();
    return *reinterpret_cast<const quint32*>(pixel.constBits());
}

}  // namespace

GpStatus GdipCreateFromHDC(HDC dc, GpGraphics** graphics) {
    if (graphics == nullptr) return InvalidParameter;
    *graphics = nullptr;
    if (!detail::Started()) return GdiplusNotInitialized;
    const HBITMAP surface = detail::SelectedSurface(dc);
    detail::Surface* target = detail::FindSurface(surface);
    if (target == nullptr) return InvalidParameter;
    auto* result = new (std::nothrow) GpGraphics;
    if (result == nullptr) return OutOfMemory;
    if (!result->painter.begin(&target->image)) {
        delete result;
        return GenericError;
    }
    result->painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    result->surface = surface;
    result->target = target;
    detail::UseSurface(surface, 1);
    ++detail::Count().graphics;
    *graphics = result;
    return Ok;
}

GpStatus GdipDeleteGraphics(GpGraphics* graphics) {
    if (graphics == nullptr) return InvalidParameter;
    graphics->painter.end();
    detail::UseSurface(graphics->surface, -1);
    delete graphics;
    --detail::Count().graphics;
    return Ok;
}

GpStatus GdipSetClipHrgn(GpGraphics* graphics, HRGN region, CombineMode mode) {
    if (graphics == nullptr) return InvalidParameter;
    detail::Region* r = detail::FindRegion(region);
    if (r == nullptr) return InvalidParameter;
    QPainter& p = graphics->painter;
    // No clip means every pixel of the surface.
    const QRegion current = p.hasClipping() ? p.clipRegion() : QRegion(0, 0, p.device()->width(), p.device()->height());
    const QRegion& given = r->area;
    QRegion next;
    switch (mode) {
        case CombineModeReplace: next = given; break;
        case CombineModeIntersect: next = current.intersected(given); break;
        case CombineModeUnion: next = current.united(given); break;
        case CombineModeXor: next = current.xored(given); break;
        case CombineModeExclude: next = current.subtracted(given); break;
        case CombineModeComplement: next = given.subtracted(current); break;
        default: return InvalidParameter;
    }
    p.setClipRegion(next);
    return Ok;
}

GpStatus GdipResetClip(GpGraphics* graphics) {
    if (graphics == nullptr) return InvalidParameter;
    graphics->painter.setClipping(false);
    return Ok;
}

GpStatus GdipSetSmoothingMode(GpGraphics* graphics, SmoothingMode mode) {
    if (graphics == nullptr) return InvalidParameter;
    const bool antiAlias = mode == SmoothingModeAntiAlias || mode == 2 /* high quality */;
    graphics->painter.setRenderHint(QPainter::Antialiasing, antiAlias);
    return Ok;
}

GpStatus GdipSetCompositingQuality(GpGraphics* graphics, CompositingQuality /*quality*/) {
    // Compositing is always over premultiplied colours.
    return graphics == nullptr ? InvalidParameter : Ok;
}

GpStatus GdipCreatePen1(ARGB colour, REAL width, GpUnit unit, GpPen** pen) {
    if (pen == nullptr) return InvalidParameter;
    *pen = nullptr;
    if (!Finite(width) || width < 0 || (unit != UnitPixel && unit != UnitWorld)) return InvalidParameter;
    auto* result = new (std::nothrow) GpPen;
    if (result == nullptr) return OutOfMemory;
    result->pen = QPen(QColor::fromRgba(colour));
    result->pen.setWidthF(width);
    result->pen.setCosmetic(false);
    result->pen.setCapStyle(Qt::FlatCap);
    result->pen.setJoinStyle(Qt::MiterJoin);
    ++detail::Count().pens;
    *pen = result;
    return Ok;
}

GpStatus GdipDeletePen(GpPen* pen) {
    if (pen == nullptr) return InvalidParameter;
    delete pen;
    --detail::Count().pens;
    return Ok;
}

GpStatus GdipCreateSolidFill(ARGB colour, GpSolidFill** brush) {
    if (brush == nullptr) return InvalidParameter;
    *brush = nullptr;
    auto* result = new (std::nothrow) GpBrush;
    if (result == nullptr) return OutOfMemory;
    result->brush = QBrush(QColor::fromRgba(colour));
    result->onClear = ColourOnClear(result->brush);
    ++detail::Count().brushes;
    *brush = result;
    return Ok;
}

GpStatus GdipDeleteBrush(GpBrush* brush) {
    if (brush == nullptr) return InvalidParameter;
    delete brush;
    --detail::Count().brushes;
    return Ok;
}

GpStatus GdipFillRectangleI(GpGraphics* graphics, GpBrush* brush, int x, int y, int width, int height) {
    if (graphics == nullptr || brush == nullptr) return InvalidParameter;
    if (width <= 0 || height <= 0) return Ok;
    QPainter& painter = graphics->painter;
    const qint64 right = std::min<qint64>(qint64{x} + width, painter.device()->width());
    const qint64 bottom = std::min<qint64>(qint64{y} + height, painter.device()->height());
    const QRect area(QPoint(std::max(x, 0), std::max(y, 0)), QPoint(int(right) - 1, int(bottom) - 1));
    if (area.isEmpty()) return Ok;
    detail::Surface& target = *graphics->target;
    const QRegion reach = Reach(painter, area);
    // Pixels nobody drew on are 0, and the fill leaves the brush's own colour on them: they are written
    // directly instead of blended span by span.
    const bool direct = !reach.intersects(target.Drawn()) && target.image.isDetached() &&
                        painter.compositionMode() == QPainter::CompositionMode_SourceOver &&
                        painter.opacity() == 1.0 && painter.transform().isIdentity();
    target.Draw(reach);
    if (direct) {
        uchar* bits = target.image.bits();
        const qsizetype stride = target.image.bytesPerLine();
        for (const QRect& r : reach) {
            for (int row = r.top(); row <= r.bottom(); ++row) {
                auto* pixels = reinterpret_cast<quint32*>(bits + row * stride) + r.left();
                std::fill_n(pixels, r.width(), brush->onClear);
            }
        }
        return Ok;
    }
    // One span per row: a few rows at a time keep every batch on this thread.
    for (int top = area.top(); top <= area.bottom(); top += kSpansPerBatch) {
        painter.fillRect(QRect(area.left(), top, area.width(), std::min(kSpansPerBatch, area.bottom() + 1 - top)),
                         brush->brush);
    }
    return Ok;
}

GpStatus GdipCreatePath(GpFillMode mode, GpPath** path) {
    if (path == nullptr) return InvalidParameter;
    *path = nullptr;
    auto* result = new (std::nothrow) GpPath;
    if (result == nullptr) return OutOfMemory;
    result->path.setFillRule(mode == FillModeWinding ? Qt::WindingFill : Qt::OddEvenFill);
    ++detail::Count().paths;
    *path = result;
    return Ok;
}

GpStatus GdipDeletePath(GpPath* path) {
    if (path == nullptr) return InvalidParameter;
    delete path;
    --detail::Count().paths;
    return Ok;
}

GpStatus GdipAddPathRectangle(GpPath* path, REAL x, REAL y, REAL width, REAL height) {
    if (path == nullptr || !Finite(x) || !Finite(y) || !Finite(width) || !Finite(height)) return InvalidParameter;
    if (width <= 0 || height <= 0) return Ok;  // an empty rectangle adds nothing
    path->path.addRect(QRectF(x, y, width, height));
    path->figureOpen = false;
    return Ok;
}

GpStatus GdipAddPathArc(GpPath* path, REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle) {
    if (path == nullptr || !Finite(x) || !Finite(y) || !Finite(width) || !Finite(height) || !Finite(startAngle) ||
        !Finite(sweepAngle) || width <= 0 || height <= 0)
        return InvalidParameter;
    // The painter measures angles counter-clockwise; here they run clockwise.
    const QRectF square(x, y, width, height);
    if (!path->figureOpen) path->path.arcMoveTo(square, -startAngle);
    path->path.arcTo(square, -startAngle, -sweepAngle);
    path->figureOpen = true;
    return Ok;
}

GpStatus GdipClosePathFigure(GpPath* path) {
    if (path == nullptr) return InvalidParameter;
    path->path.closeSubpath();
    path->figureOpen = false;
    return Ok;
}

GpStatus GdipDrawPath(GpGraphics* graphics, GpPen* pen, GpPath* path) {
    ++detail::Count().drawPath;
    if (graphics == nullptr || pen == nullptr || path == nullptr) return InvalidParameter;
    // The pen's outline is filled as an area, so every pixel gets the share of it that it covers
    // (the painter's own thin-line drawing shades line ends and corners).
    QPainterPathStroker stroker(pen->pen);
    const QPainterPath outline = stroker.createStroke(path->path.translated(kPixelCentre, kPixelCentre));
    const QRegion reach = Reach(graphics->painter, outline.controlPointRect());
    graphics->target->Draw(reach);
    FillInPieces(graphics->painter, outline, pen->pen.brush(), reach);
    return Ok;
}

GpStatus GdipDrawImageRectRect(GpGraphics* graphics, GpImage* image, REAL dstX, REAL dstY, REAL dstWidth,
                               REAL dstHeight, REAL srcX, REAL srcY, REAL srcWidth, REAL srcHeight, GpUnit srcUnit,
                               const GpImageAttributes* /*attributes*/, DrawImageAbort /*callback*/,
                               void* /*callbackData*/) {
    ++detail::Count().drawImage;
    if (graphics == nullptr || image == nullptr || srcUnit != UnitPixel) return InvalidParameter;
    for (REAL v : {dstX, dstY, dstWidth, dstHeight, srcX, srcY, srcWidth, srcHeight})
        if (!Finite(v)) return InvalidParameter;
    if (dstWidth <= 0 || dstHeight <= 0 || srcWidth <= 0 || srcHeight <= 0) return InvalidParameter;
    const QRectF source(srcX, srcY, srcWidth, srcHeight);
    if (!QRectF(image->picture.rect()).contains(source)) return InvalidParameter;
    // Image rectangles are whole-pixel areas: (0, 0, 20, 20) covers pixels 0 to 19.
    const QRectF destination(dstX, dstY, dstWidth, dstHeight);
    graphics->target->Draw(Reach(graphics->painter, destination));
    graphics->painter.drawImage(destination, image->picture, source);
    return Ok;
}

}  // namespace gfx
