// The pictures of a page are held within a budget: pictures without end, or one more than the budget
// holds, are broken off and show as failed ones, while pages of large pictures still show whole.
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/app_globals.h"
#include "app/list_download.h"
#include "app/page_display.h"
#include "app/window_templates.h"
#include "grid_fixture.h"
#include "platform/kit/control_registry.h"
#include "platform/kit/picture_box.h"
#include "platform/kit/ui_thread.h"
#include "resident_memory.h"

namespace {

using namespace std::chrono_literals;

constexpr long long kGiBInKiB = 1 << 20;
constexpr std::size_t kLarge = 40'000'000;  // a large picture
constexpr std::size_t kHuge = 120'000'000;  // one more than a budget holds beside eleven large ones

// "GIF:<name>;" over and over, `size` bytes in all: made as it is asked for, never kept.
std::string LargePrefix(const std::string& name) { return "GIF:" + name + ";"; }
std::string LargeBody(const std::string& name, std::size_t size) {
    const std::string prefix = LargePrefix(name);
    std::string body(size, '\0');
    for (std::size_t i = 0; i < size; ++i) body[i] = prefix[i % prefix.size()];
    return body;
}

class PictureBudgetTest : public GridTest {
protected:
    // The bytes slot shows, without copying them.
    static const ByteBuffer& SlotBytes(int slot) {
        kit::RunQueuedTasks();
        static const ByteBuffer none;
        const auto* box = dynamic_cast<const kit::PictureBox*>(kit::FindControl(MainControl(SlotControl(slot))));
        return box ? box->Picture() : none;
    }

    // Whether slot shows the large picture named, of that size (an empty name: an empty box).
    static bool ShowsLarge(int slot, const std::string& name, std::size_t size) {
        const ByteBuffer& shown = SlotBytes(slot);
        if (name.empty()) return shown.empty();
        if (shown.size() != size) return false;
        const std::string prefix = LargePrefix(name);
        for (std::size_t i = 0; i < size; ++i) {
            if (shown[i] != static_cast<std::uint8_t>(prefix[i % prefix.size()])) return false;
        }
        return true;
    }

    // Pumps until slots 1 … 12 show the pictures named, each of its size.
    static ::testing::AssertionResult ShowsPage(const std::vector<std::string>& names,
                                                const std::vector<std::size_t>& sizes) {
        std::size_t checked = 0;  // slots that showed theirs: each picture is compared once
        const auto expectedSize = [&](std::size_t i) { return names[i].empty() ? 0 : sizes[i]; };
        const bool shown = PumpUntil(
            [&] {
                for (; checked < names.size(); ++checked) {
                    const int slot = static_cast<int>(checked) + 1;
                    if (SlotBytes(slot).size() != expectedSize(checked)) return false;
                    if (!ShowsLarge(slot, names[checked], sizes[checked])) return false;
                }
                return checked == names.size();
            },
            120s);
        if (shown) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "slot " << checked + 1 << " holds "
                                             << SlotBytes(static_cast<int>(checked) + 1).size() << " bytes, not "
                                             << expectedSize(checked);
    }
};

TEST_F(PictureBudgetTest, TwelvePicturesWithoutEndAreBrokenOffWithinAGibibyte) {
    AnswerTargets([](const std::string& target) -> std::optional<peers::Reply> {
        if (target.rfind("/p/endless", 0) != 0) return std::nullopt;
        peers::Reply reply = peers::Reply::Ok(LargeBody(target, 1 << 16));
        reply.framing = peers::Reply::Framing::Chunked;
        reply.chunkSize = 1 << 16;
        reply.endless = true;
        return reply;
    });
    ServeList(Lines(Urls(Names("endless", 12))));
    const bool peakKnown = ResetPeakResident();
    const long long before = ResidentKiB();
    RequestListDownload();
    // Each is broken off and shows as a picture that failed.
    EXPECT_TRUE(ShowsPage(std::vector<std::string>(12), std::vector<std::size_t>(12)));
    const long long peak = PeakResidentKiB();
    std::printf("twelve pictures without end: resident %lld MiB before, %lld MiB at the peak\n", before >> 10,
                peak >> 10);
    if (kMemoryTellsTheProgramsOwn && peakKnown) EXPECT_LE(peak, kGiBInKiB);

    // The next page comes as ever.
    ServeList(Lines(Urls(Names("after", 12))));
    RequestListDownload();
    EXPECT_TRUE(WaitForGrid(Names("after", 12)));
}

TEST_F(PictureBudgetTest, PagesOfLargePicturesShowAndOneBeyondTheBudgetFails) {
    AnswerTargets([](const std::string& target) -> std::optional<peers::Reply> {
        if (target.rfind("/p/large", 0) == 0) return peers::Reply::Ok(LargeBody(target.substr(3), kLarge));
        if (target == "/p/huge") return peers::Reply::Ok(LargeBody("huge", kHuge));
        return std::nullopt;
    });
    std::vector<std::string> list = Names("large", 23);
    list.push_back("huge");
    ServeList(Lines(Urls(list)));
    const bool peakKnown = ResetPeakResident();
    RequestListDownload();
    EXPECT_TRUE(ShowsPage({list.begin(), list.begin() + 12}, std::vector<std::size_t>(12, kLarge))) << "page 1";
    std::printf("twelve pictures of %zu bytes: peak resident %lld MiB\n", kLarge,
                peakKnown ? PeakResidentKiB() >> 10 : -1);

    // The next page's pictures come as the last page's go, even while the UI thread is busy a moment as the
    // page changes and so lets go of them late; eleven of them leave less than the huge one needs.
    OnNextPageClick();
    std::this_thread::sleep_for(1s);
    std::vector<std::string> page2(list.begin() + 12, list.end());
    page2.back() = "";
    EXPECT_TRUE(ShowsPage(page2, std::vector<std::size_t>(12, kLarge))) << "page 2";
}

}  // namespace
