#include "app/picture_fetch.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "platform/kit/picture_memory.h"

namespace {

// Twelve pictures of 40 MB and a preview of one more fit.
constexpr std::int64_t kPictureBudget = std::int64_t{512} << 20;

}  // namespace

ByteBuffer FetchPicture(const Text& url, form::FetchStop& stop) {
    std::int64_t held = kit::PictureBytesHeld();
    // Pictures handed to a box count once the UI thread has taken them, and the ones they replace until
    // then (a page's placeholders let the last page's pictures go): where that could keep this picture
    // out, the count is taken again once the UI thread has caught up.
    if (held > kPictureBudget / 2) held = kit::PictureBytesHeldOnceTaken();
    return form::HttpReadFile(url, stop, static_cast<std::size_t>(std::max<std::int64_t>(kPictureBudget - held, 0)));
}
