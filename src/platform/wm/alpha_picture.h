#pragma once
// A layered window's picture that is black in every pixel, whatever its alpha (a shadow), kept small: as
// its alpha alone, and only in the bands around its clear middle, the largest rectangle about its centre
// whose pixels are all 0. Drawn, it gives the same pixels as the picture.
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QRegion>

#include <optional>
#include <vector>

namespace wm {

class AlphaPicture {
public:
    // None when some pixel within drawn is not black; image is premultiplied and 0 outside drawn.
    static std::optional<AlphaPicture> Of(const QImage& image, const QRegion& drawn);

    QSize size() const { return size_; }
    // Whether image (premultiplied) has exactly these pixels within the region; outside it both are 0.
    bool Same(const QImage& image, const QRegion& within) const;
    // Draws the picture at (0, 0) onto a painter whose pixels there are 0, with source composition.
    void Paint(QPainter& painter) const;

private:
    struct Band {
        QRect rect;
        QImage alpha;  // Format_Alpha8
    };
    QSize size_;
    QRect clear_;  // every pixel within it is 0
    std::vector<Band> bands_;
};

}  // namespace wm
