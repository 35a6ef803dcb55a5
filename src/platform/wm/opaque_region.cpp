#include "platform/wm/opaque_region.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace wm {
namespace {

struct Run {
    int left;
    int right;  // exclusive
    bool operator==(const Run&) const = default;
};

void RowRuns(const std::uint32_t* row, int width, std::vector<Run>& runs) {
    runs.clear();
    int x = 0;
    while (x < width) {
        while (x < width && (row[x] >> 24) == 0) {
            ++x;
        }
        if (x == width) {
            break;
        }
        const int left = x;
        while (x < width && (row[x] >> 24) != 0) {
            ++x;
        }
        runs.push_back({left, x});
    }
}

void AddBand(const std::vector<Run>& runs, int top, int height, std::vector<QRect>& rects) {
    for (const Run& run : runs) {
        rects.emplace_back(run.left, top, run.right - run.left, height);
    }
}

}  // namespace

QRegion OpaqueRegion(const QImage& image) {
    Q_ASSERT(image.depth() == 32);
    const int width = image.width();
    const int height = image.height();
    std::vector<QRect> rects;
    std::vector<Run> band;
    std::vector<Run> row;
    int bandTop = 0;
    const std::size_t rowBytes = std::size_t(width) * 4;
    for (int y = 0; y < height; ++y) {
        const uchar* line = image.constScanLine(y);
        if (y > 0 && std::memcmp(line, image.constScanLine(y - 1), rowBytes) == 0) {
            continue;  // the same pixels as the row above: the same runs
        }
        RowRuns(reinterpret_cast<const std::uint32_t*>(line), width, row);
        if (y > 0 && row == band) {
            continue;
        }
        AddBand(band, bandTop, y - bandTop, rects);
        band.swap(row);
        bandTop = y;
    }
    AddBand(band, bandTop, height - bandTop, rects);
    // Bands are y-x sorted, disjoint, each of one height, with no touching runs: what setRects expects.
    QRegion region;
    region.setRects(rects.data(), int(rects.size()));
    return region;
}

}  // namespace wm
