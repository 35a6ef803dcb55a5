/*
 * Keeps one process-wide count of kept frame bytes against the shared limit.
 */
#include "platform/kit/picture_budget.h"

#include <atomic>

namespace kit {
namespace {

std::atomic<qint64> kept{0};

}  // namespace

bool ReserveKeptBytes(qint64 bytes) {
    qint64 now = kept.load();
    do {
        // On failure the exchange reloads now, so the limit is checked again against the latest
        // total.
        if (now + bytes > kAllPicturesKeepBytes) return false;
    } while (!kept.compare_exchange_weak(now, now + bytes));
    return true;
}

void ReleaseKeptBytes(qint64 bytes) { kept.fetch_sub(bytes); }

}  // namespace kit
