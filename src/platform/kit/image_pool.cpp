#include "platform/kit/image_pool.h"

#include <deque>
#include <utility>

namespace kit {
namespace {

constexpr qsizetype kLargestKept = qsizetype(2) << 20;  // a kept frame's canvas
constexpr std::size_t kKept = 2;

// Set once the thread's spare images are gone (at its end): a picture let go of later keeps nothing.
thread_local bool spareGone = false;

struct SpareImages {
    std::deque<QImage> images;
    ~SpareImages() { spareGone = true; }
};

std::deque<QImage>& Spare() {
    thread_local SpareImages spare;
    return spare.images;
}

}  // namespace

QImage TakeImage(QSize size, QImage::Format format) {
    if (spareGone) return QImage(size, format);
    auto& spare = Spare();
    for (auto it = spare.begin(); it != spare.end(); ++it) {
        if (it->size() != size) continue;
        QImage image = std::move(*it);
        spare.erase(it);
        image.reinterpretAsFormat(format);
        return image;
    }
    return QImage(size, format);
}

void GiveImage(QImage&& image) {
    if (spareGone || image.isNull() || image.depth() != 32 || !image.isDetached() || image.sizeInBytes() > kLargestKept) return;
    auto& spare = Spare();
    spare.push_front(std::move(image));
    image = QImage();
    if (spare.size() > kKept) spare.pop_back();
}

}  // namespace kit
