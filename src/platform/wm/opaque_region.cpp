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

// Appends the runs of non-transparent pixels of row[left, right) to runs, joining a run that touches the
// last one.
void AddRowRuns(const std::uint32_t* row, int left, int right, std::vector<Run>& runs) {
    int x = left;
    while (x < right) {
        while (x < right && (row[x] >> 24) == 0) {
            ++x;
        }
        if (x == right) {
            break;
        }
        const int start = x;
        while (x < right && (row[x] >> 24) != 0) {
            ++x;
        }
        if (!runs.empty() && runs.back().right == start) {
            runs.back().right = x;
        } else {
            runs.push_back({start, x});
        }
    }
}

bool SameSpans(const QImage& image, int y, const std::vector<Run>& spans) {
    const uchar* line = image.constScanLine(y);
    const uchar* above = image.constScanLine(y - 1);
    for (const Run& span : spans) {
        if (std::memcmp(line + span.left * 4, above + span.left * 4, std::size_t(span.right - span.left) * 4) != 0) {
            return false;
        }
    }
    return true;
}

void AddBand(const std::vector<Run>& runs, int top, int height, std::vector<QRect>& rects) {
    for (const Run& run : runs) {
        rects.emplace_back(run.left, top, run.right - run.left, height);
    }
}

}  // namespace

QRegion OpaqueRegion(const QImage& image) { return OpaqueRegion(image, QRegion(image.rect())); }

QRegion OpaqueRegion(const QImage& image, const QRegion& within) {
    Q_ASSERT(image.depth() == 32);
    const QRegion area = within.intersected(image.rect());
    std::vector<QRect> rects;
    std::vector<Run> band;  // the runs of the rows from bandTop on
    std::vector<Run> row;
    std::vector<Run> spans;  // the parts of the area on the rows being read
    int bandTop = 0;
    int next = 0;  // the first row not read yet
    auto endBand = [&](int y) {
        AddBand(band, bandTop, y - bandTop, rects);
        bandTop = y;
    };
    const QRect* rect = area.cbegin();
    while (rect != area.cend()) {
        // The area's rectangles come in bands of rows, left to right within each.
        const int top = rect->top();
        const int bottom = rect->bottom();
        spans.clear();
        for (; rect != area.cend() && rect->top() == top; ++rect) {
            spans.push_back({rect->left(), rect->right() + 1});
        }
        if (top > next && !band.empty()) {  // rows outside the area have no runs
            endBand(next);
            band.clear();
        }
        for (int y = top; y <= bottom; ++y) {
            if (y > top && SameSpans(image, y, spans)) {
                continue;  // the same pixels as the row above: the same runs
            }
            row.clear();
            const auto* line = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
            for (const Run& span : spans) {
                AddRowRuns(line, span.left, span.right, row);
            }
            if (row != band) {
                endBand(y);
                band.swap(row);
            }
        }
        next = bottom + 1;
    }
    endBand(next);
    // Bands are y-x sorted, disjoint, each of one height, with no touching runs: what setRects expects.
    QRegion region;
    region.setRects(rects.data(), int(rects.size()));
    return region;
}

}  // namespace wm
