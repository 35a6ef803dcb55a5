#include "platform/gfx/surface_memory.h"

#include <sys/mman.h>

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>

namespace gfx::detail {
namespace {

std::mutex& Lock() {
    static std::mutex mutex;
    return mutex;
}

PixelBlock* kept = nullptr;  // the block given back last, if any
std::chrono::steady_clock::time_point keptSince;
bool forgetting = false;  // a check whether the kept block has stood long enough is due

// A kept block goes back to the system once nothing has taken it for this long: a window being dragged or
// resized takes it again at once, one that stays where it is keeps no second copy of its pixels.
constexpr std::chrono::milliseconds kKept{250};

void Free(PixelBlock* block) {
    if (block == nullptr) return;
    munmap(block->pixels, block->capacity);
    delete block;
}

void ClearDrawn(PixelBlock* block) {
    for (const QRect& r : block->drawn) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            std::memset(block->pixels + std::size_t(y) * block->bytesPerLine + std::size_t(r.left()) * 4, 0,
                        std::size_t(r.width()) * 4);
        }
    }
    block->drawn = QRegion();
}

bool OnBlock(const QImage& image, const PixelBlock* block) {
    return block != nullptr && image.constBits() == block->pixels;
}

// On the application's thread: frees the kept block once it has stood long enough, else looks again then.
void ForgetKeptWhenDue() {
    PixelBlock* dropped = nullptr;
    std::chrono::milliseconds wait{0};
    {
        std::lock_guard guard(Lock());
        const auto stood = std::chrono::steady_clock::now() - keptSince;
        if (kept == nullptr || stood >= kKept) {
            std::swap(dropped, kept);
            forgetting = false;
        } else {
            wait = std::chrono::ceil<std::chrono::milliseconds>(kKept - stood);
        }
    }
    Free(dropped);
    if (wait.count() > 0) QTimer::singleShot(wait, QCoreApplication::instance(), &ForgetKeptWhenDue);
}

}  // namespace

PixelBlock* TakeZeroedPixels(int bytesPerLine, int height) {
    const std::size_t bytes = std::size_t(bytesPerLine) * std::size_t(height);
    PixelBlock* block = nullptr;
    {
        std::lock_guard guard(Lock());
        // Reused only when it wastes at most a quarter of itself.
        if (kept && kept->capacity >= bytes && kept->capacity - bytes <= kept->capacity / 4) {
            block = kept;
            kept = nullptr;
        }
    }
    if (block) {
        ClearDrawn(block);
    } else {
        // Fresh memory straight from the system, already zero, never memory the heap keeps for reuse that
        // would have to be cleared; it goes back to the system with the block. An eighth more than asked
        // lets a surface that grows a little at a time (a window being resized) keep its block.
        const std::size_t capacity = std::max<std::size_t>(bytes + bytes / 8, 1);
        void* pixels = mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (pixels == MAP_FAILED) return nullptr;
        block = new PixelBlock;
        block->pixels = static_cast<uchar*>(pixels);
        block->capacity = capacity;
    }
    block->bytesPerLine = bytesPerLine;
    return block;
}

void GiveBackPixels(void* given) {
    auto* block = static_cast<PixelBlock*>(given);
    if (block == nullptr) return;
    QCoreApplication* app = QCoreApplication::instance();
    PixelBlock* dropped = nullptr;
    bool look = false;
    {
        std::lock_guard guard(Lock());
        dropped = kept;
        kept = block;
        keptSince = std::chrono::steady_clock::now();
        look = app != nullptr && !forgetting;
        forgetting = forgetting || look;
    }
    Free(dropped);
    if (look) {
        QMetaObject::invokeMethod(
            app, [] { QTimer::singleShot(kKept, QCoreApplication::instance(), &ForgetKeptWhenDue); },
            Qt::QueuedConnection);
    }
}

QRegion DrawnRegion(const QImage& image, const PixelBlock* block) {
    return OnBlock(image, block) ? block->drawn : QRegion(image.rect());
}

void MarkDrawn(const QImage& image, PixelBlock* block, const QRegion& region) {
    if (OnBlock(image, block)) block->drawn |= region.intersected(image.rect());
}

}  // namespace gfx::detail
