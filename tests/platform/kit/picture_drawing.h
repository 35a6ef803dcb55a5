#pragma once
// Animated test pictures and what a picture box is expected to draw of them: a frame drawn the plain way
// (the well, the rounded clip, the picture, the border) over what lies under the box.
#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QMovie>
#include <QPainter>
#include <QPainterPath>

#include <cstdlib>
#include <string>
#include <vector>

#include "base/text.h"
#include "platform/kit/picture_rect.h"
#include "platform/kit/skin.h"
#include "test_gif.h"

namespace picturetest {

inline const QColor kBehind(90, 30, 60);  // what lies under the box

inline const testgif::Rgb kColours[4] = {{250, 10, 10}, {10, 200, 30}, {20, 40, 240}, {255, 255, 255}};

// Index pattern of a w × h frame; `seed` moves it so frames differ.
inline std::vector<std::uint8_t> Pattern(int w, int h, int seed) {
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) pixels.push_back(static_cast<std::uint8_t>((x / 3 + y / 2 + seed) % 4));
    return pixels;
}

// Frames smaller than the picture, transparent pixels and every disposal, on a picture of w × h.
inline ByteBuffer Layered(int w, int h) {
    const int fw = w / 2, fh = h / 2;
    return testgif::Write(w, h, kColours,
                          {{Pattern(w, h, 0), 5, 0, 0, 0, 0, 1, -1},
                           {Pattern(fw, fh, 1), 5, 1, 1, fw, fh, 1, 3},
                           {Pattern(fw, fh, 2), 5, w - fw, h - fh, fw, fh, 2, 0},
                           {Pattern(fw, fh, 3), 5, 2, h - fh, fw, fh, 3, 1},
                           {Pattern(w, h, 1), 5, 0, 0, 0, 0, 0, 2},
                           {Pattern(fw, fh, 0), 5, w / 4, h / 4, fw, fh, 1, -1}});
}

// The frames as the movie reader gives them.
inline std::vector<QImage> MovieFrames(const ByteBuffer& bytes) {
    QBuffer source;
    source.setData(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    source.open(QIODevice::ReadOnly);
    QMovie movie(&source);
    movie.setCacheMode(QMovie::CacheNone);
    std::vector<QImage> frames;
    for (int n = movie.frameCount(); n > 0 && movie.jumpToNextFrame(); --n) frames.push_back(movie.currentImage());
    return frames;
}

// The frames as the image reader decodes them, in the reader's own formats.
inline std::vector<QImage> ReaderFrames(const ByteBuffer& bytes) {
    QBuffer source;
    source.setData(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    source.open(QIODevice::ReadOnly);
    QImageReader reader(&source);
    std::vector<QImage> frames;
    for (QImage frame = reader.read(); !frame.isNull(); frame = reader.canRead() ? reader.read() : QImage())
        frames.push_back(frame);
    return frames;
}

// A frame drawn the plain way: the whole box, the picture clipped to the rounded well.
inline QImage DrawnPlainly(const QImage& frame, QSize box, int displayMode, bool skinned) {
    QImage out(box, QImage::Format_ARGB32_Premultiplied);
    out.fill(kBehind);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath panel;
    panel.addRoundedRect(QRectF(QRect(QPoint(), box)).adjusted(0.5, 0.5, -0.5, -0.5), kit::skin::kCornerRadius,
                         kit::skin::kCornerRadius);
    if (skinned) {
        painter.fillPath(panel, kit::skin::kWell);
        painter.setClipPath(panel);
    }
    painter.drawImage(kit::PictureRect(frame.size(), box, displayMode), frame);
    if (skinned) {
        painter.setClipping(false);
        painter.setPen(QPen(kit::skin::kPanelBorder, 1));
        painter.drawPath(panel);
    }
    return out;
}

// Where two drawings of one size first differ, for the failure message; empty when they are equal.
// In the well's rounded corners, a frame scaled for the box before it is drawn may differ from one scaled
// while drawn by `cornerSlack` in a channel: there the well's edge is blended with it in other steps.
inline std::string FirstDifference(const QImage& a, const QImage& b, int cornerSlack = 0) {
    const int corner = kit::skin::kCornerRadius + 1;
    auto inCorner = [&](int x, int y) {
        return (x < corner || x >= a.width() - corner) && (y < corner || y >= a.height() - corner);
    };
    auto near = [&](QRgb p, QRgb q) {
        return std::abs(qRed(p) - qRed(q)) <= cornerSlack && std::abs(qGreen(p) - qGreen(q)) <= cornerSlack &&
               std::abs(qBlue(p) - qBlue(q)) <= cornerSlack && std::abs(qAlpha(p) - qAlpha(q)) <= cornerSlack;
    };
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y) && !(inCorner(x, y) && near(a.pixel(x, y), b.pixel(x, y))))
                return "at " + std::to_string(x) + "," + std::to_string(y) + ": " + std::to_string(a.pixel(x, y)) +
                       " against " + std::to_string(b.pixel(x, y));
    return {};
}

}  // namespace picturetest
