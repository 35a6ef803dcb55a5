/*
 * Gives tests a view into the graphics layer: call counts, live-object counts, injected faults and
 * the last picture each layered window received. One mutex guards the pending faults, the
 * recording flag and the per-window records, while the counters are atomics read without it.
 * FailNext queues a fault and TakeFault consumes one per call. RecordLayeredPictures(true) must be
 * called before RecordLayered keeps anything, and turning it off discards every record. Pictures
 * come out as premultiplied 32-bit rows, top first, except from DecodeStraight.
 */
#include "platform/gfx/gfx_probe.h"

#include <map>
#include <mutex>

#include "platform/gfx/gfx_objects.h"

namespace gfx {
namespace {

// Function-local statics are built on first use, whichever file calls in first.
std::mutex& Lock() {
    static std::mutex mutex;
    return mutex;
}

std::map<probe::Fault, int>& Pending() {
    static std::map<probe::Fault, int> pending;
    return pending;
}

struct Recorded {
    QImage picture;
    int updates = 0;
};

// Read and written only while holding Lock().
bool recording = false;

std::map<wm::HWND, Recorded>& Layered() {
    static std::map<wm::HWND, Recorded> layered;
    return layered;
}

// The pixels of a 32-bit image, rows top first.
probe::Picture RowsOf(const QImage& argb32) {
    probe::Picture picture;
    picture.width = argb32.width();
    picture.height = argb32.height();
    // The cast comes before the multiply, so the pixel count is computed in size_t rather than
    // int.
    picture.pixels.reserve(static_cast<std::size_t>(picture.width) * picture.height);
    for (int y = 0; y < picture.height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(argb32.constScanLine(y));
        picture.pixels.insert(picture.pixels.end(), row, row + picture.width);
    }
    return picture;
}

}  // namespace

detail::Counters& detail::Count() {
    static Counters counters;
    return counters;
}

bool detail::TakeFault(probe::Fault fault) {
    std::lock_guard guard(Lock());
    auto it = Pending().find(fault);
    // Example: after FailNext twice, the next two calls return true and the third returns false.
    if (it == Pending().end() || it->second == 0) return false;
    --it->second;
    return true;
}

probe::Picture detail::ToPicture(const QImage& image) {
    if (image.isNull()) return {};
    return RowsOf(image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

void detail::RecordLayered(wm::HWND window, const QImage& image) {
    std::lock_guard guard(Lock());
    // While recording is off, updates are neither stored nor counted.
    if (!recording) return;
    Recorded& r = Layered()[window];
    r.picture = image;
    ++r.updates;
}

namespace probe {

void FailNext(Fault fault) {
    std::lock_guard guard(Lock());
    ++Pending()[fault];
}

CallCounts Calls() {
    auto& c = detail::Count();
    return {c.startup, c.imageWidth, c.imageHeight, c.disposeImage, c.streamRelease, c.globalFree, c.drawImage,
            c.drawPath};
}

LiveCounts Live() {
    auto& c = detail::Count();
    return {c.blocks, c.streams, c.images, c.contexts, c.gdiObjects, c.graphics, c.pens, c.paths, c.brushes};
}

Picture DecodeStraight(const std::vector<std::uint8_t>& bytes) {
    QImage image;
    if (!image.loadFromData(bytes.data(), static_cast<int>(bytes.size()))) return {};
    // Straight, not premultiplied, ARGB, unlike every other picture here. Bytes that fail to load
    // give an empty picture.
    return RowsOf(image.convertToFormat(QImage::Format_ARGB32));
}

Picture SurfacePixels(HBITMAP surface) {
    detail::Surface* s = detail::FindSurface(surface);
    return s ? detail::ToPicture(s->image) : Picture{};
}

void RecordLayeredPictures(bool on) {
    std::lock_guard guard(Lock());
    recording = on;
    // Turning recording off also resets LayeredUpdates to 0 for every window.
    if (!on) Layered().clear();
}

Picture LastLayeredPicture(wm::HWND window) {
    QImage picture;
    {
        // The image is copied under the lock but converted after it is released, so the conversion
        // does not hold up other callers.
        std::lock_guard guard(Lock());
        auto it = Layered().find(window);
        if (it == Layered().end()) return {};
        picture = it->second.picture;
    }
    return detail::ToPicture(picture);
}

int LayeredUpdates(wm::HWND window) {
    std::lock_guard guard(Lock());
    auto it = Layered().find(window);
    return it == Layered().end() ? 0 : it->second.updates;
}

}  // namespace probe
}  // namespace gfx
