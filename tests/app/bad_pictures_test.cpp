// Hostile and broken pictures in the grid, each the first picture of a page whose other eleven are
// ordinary: the program lives, the window keeps answering, its resident memory stays within 100 MiB of
// what an ordinary page takes, what can be decoded plays, and the other eleven show and preview.
#include <algorithm>
#include <cstdio>
#include <set>

#include "app/app_globals.h"
#include "app/window_art.h"
#include "app/window_templates.h"
#include "gif_maker.h"
#include "picture_page_fixture.h"
#include "resident_memory.h"
#include "platform/kit/control_properties.h"
#include "platform/kit/kit_probe.h"

namespace {

using namespace std::chrono_literals;
using gifmaker::GifMaker;
using Clock = std::chrono::steady_clock;

constexpr long long kMemoryBoundKiB = 100 << 10;
// No picture holds the UI thread longer than this: the most processor time one turn of its loop takes,
// which a busy machine does not stretch (a checked build does its work several times slower). A large
// frame decoded there takes several times as long.
#ifdef MEMORY_UNDER_A_SANITIZER
constexpr auto kUiThreadHeld = 1500ms;
#else
constexpr auto kUiThreadHeld = 50ms;
#endif
// However busy the machine, a worker asking the window something is answered within this.
constexpr auto kFrozen = 500ms;

enum class Decoding {
    Plays,        // frames that decode: the animation moves on
    Shows,        // a still picture that decodes: the box draws it
    MayRefuse,    // beyond what the decoder takes: drawn or not, the window must not suffer
};

struct BadPicture {
    const char* what;
    std::string (*make)();
    Decoding decoding;
    // Whether decoding it fits in the memory bound at all; a still of 5790 × 5790 needs 128 MiB while
    // it is decoded, and may only keep what the box shows.
    bool decodesWithinBound;
};

const BadPicture kBadPictures[] = {
    {"frame bomb: 1,000,000 frames of 1 x 1", [] { return GifMaker(1, 1).AddCycle(1'000'000).Bytes(); },
     Decoding::Plays, true},
    {"one frame of 8000 x 8000", [] { return GifMaker(8000, 8000).AddCycle(1).Bytes(); }, Decoding::MayRefuse,
     true},
    {"one frame of 5790 x 5790", [] { return GifMaker(5790, 5790).AddCycle(1).Bytes(); }, Decoding::Shows,
     false},
    {"twenty frames of 4000 x 4000", [] { return GifMaker(4000, 4000).AddCycle(20).Bytes(); }, Decoding::Plays,
     false},
    {"logical screen of 65535 x 65535, frames of 16 x 16",
     [] { return GifMaker(65535, 65535).Add({0, 0, 16, 16, 1}).Add({0, 0, 16, 16, 2}).Bytes(); },
     Decoding::MayRefuse, true},
    {"file cut in the middle of its seventh frame",
     [] {
         GifMaker gif(160, 160);
         gif.AddCycle(10);
         std::string bytes = gif.Bytes();
         bytes.resize(gif.FrameDataOffset(6) + 20);
         return bytes;
     },
     Decoding::Plays, true},
    {"compressed data that outruns its frame: 300 KB of codes for 100 x 100",
     [] { return GifMaker(100, 100).AddCodes({0, 0, 100, 100}, gifmaker::OverrunningCodes(200'000)).Bytes(); },
     Decoding::Shows, true},
    {"frames of 10000 x 10000 on a screen of 1 x 1",
     [] { return GifMaker(1, 1).Add({0, 0, 10000, 10000, 1}).Add({0, 0, 10000, 10000, 2}).Bytes(); },
     Decoding::Plays, true},
    {"one frame of 65535 x 65535 on a screen of 1 x 1",
     [] { return GifMaker(1, 1).Add({0, 0, 65535, 65535, 1}).Bytes(); }, Decoding::Shows, true},
    {"an animation whose later frames outrun their data",
     [] {
         return GifMaker(160, 160)
             .AddCycle(2, 1)
             .AddCodes({0, 0, 160, 160}, gifmaker::OverrunningCodes(200'000))
             .AddCycle(1, 2)
             .AddCodes({40, 40, 80, 80}, gifmaker::OverrunningCodes(200'000))
             .Bytes();
     },
     Decoding::Plays, true},
    {"frames outside the logical screen",
     [] {
         return GifMaker(160, 160)
             .AddCycle(1, 0)
             .Add({1000, 1000, 16, 16, 2})      // wholly outside
             .Add({150, 150, 40, 40, 3})        // across its corner
             .Add({65500, 65500, 100, 100, 1})  // past the largest position a GIF can name
             .AddCycle(1, 1)
             .Bytes();
     },
     Decoding::Plays, true},
};

// Ordinary pictures: 160 × 160, six frames, each slot's its own bytes.
std::string Ordinary(int n) { return GifMaker(160, 160).AddCycle(6, n % 4, 4 + n % 3).Bytes(); }
std::string OrdinaryName(int n) { return "ordinary" + std::to_string(n) + ".gif"; }
std::string BadName(std::size_t i) { return "bad" + std::to_string(i) + ".gif"; }

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

class BadPicturesTest : public PicturePageTest {
protected:
    static void SetUpTestSuite() {
        PicturePageTest::SetUpTestSuite();
        // Made before any memory is measured, and not kept: the server reads them from its folder.
        for (int n = 1; n <= 13; ++n) Put(OrdinaryName(n), Ordinary(n));
        for (std::size_t i = 0; i < std::size(kBadPictures); ++i) Put(BadName(i), kBadPictures[i].make(), false);
    }

    static std::vector<std::string> OrdinaryNames(int first, int last) {
        std::vector<std::string> names;
        for (int n = first; n <= last; ++n) names.push_back(OrdinaryName(n));
        return names;
    }
};

TEST_F(BadPicturesTest, EachBadPictureLeavesTheWindowAnsweringWithinTheMemoryBound) {
    const ControlRef first = PictureSlots[0];
    const ControlRef preview = MainControl(kPreviewBox);
    std::vector<std::string> ordinaryPage = OrdinaryNames(2, 12);
    ordinaryPage.insert(ordinaryPage.begin(), OrdinaryName(13));
    // The peak is the kernel's, which sees what any thread takes even for a moment.
    const bool peakKnown = ResetPeakResident();
    for (std::size_t i = 0; i < std::size(kBadPictures); ++i) {
        const BadPicture& bad = kBadPictures[i];
        SCOPED_TRACE(bad.what);

        // An ordinary page first: what it takes is the measure.
        kit::SetPicture(preview, PlaceholderPicture);
        StartPage(ordinaryPage);
        ASSERT_TRUE(WaitForSlots(1, ordinaryPage));
        Watch().Pump(300ms);
        const long long ordinaryKiB = ResidentKiB();

        Watch().Restart();
        ResetPeakResident();
        StartPage([&] {
            auto names = OrdinaryNames(2, 12);
            names.insert(names.begin(), BadName(i));
            return names;
        }());
        // The other eleven show; then a press previews one of them.
        ASSERT_TRUE(WaitForSlots(2, OrdinaryNames(2, 12)));
        kit::probe::PressLeft(PictureSlots[4], 90, 90);
        EXPECT_TRUE(Watch().PumpUntil(
            [&] {
                return kit::Picture(preview) == Kept(OrdinaryName(5)) && ShowsPicture(preview);
            },
            20s));
        const auto previewed = Clock::now();
        const auto lastSent = Server().SentAt(OrdinaryName(12));
        ASSERT_TRUE(lastSent.has_value());

        // Then the bad picture has a while to play, longer where it takes long to decode.
        std::set<int> framesSeen;
        const auto watchFrom = Clock::now();
        Watch().PumpUntil(
            [&] {
                framesSeen.insert(ShownFrame(first));
                if (Clock::now() - watchFrom < 1500ms) return false;
                switch (bad.decoding) {
                    case Decoding::Plays: return framesSeen.size() >= 2;
                    case Decoding::Shows: return ShowsPicture(first);
                    case Decoding::MayRefuse: return true;
                }
                return true;
            },
            15s);
        // What it keeps: the least resident memory over the second after, once whatever its decoding
        // needed for a moment has gone.
        long long keptKiB = ResidentKiB();
        const auto keptUntil = Clock::now() + 1s;
        Watch().PumpUntil(
            [&] {
                framesSeen.insert(ShownFrame(first));
                keptKiB = std::min(keptKiB, ResidentKiB());
                return Clock::now() >= keptUntil;
            },
            5s);
        const long long peakKiB = PeakResidentKiB();
        const auto watched = Watch().LongestTurn();
        const auto held = Watch().LongestTurnWork();
        const auto probed = Watch().LongestProbe();
        const int answers = Watch().ProbesAnswered();

        EXPECT_GT(answers, 0);
        EXPECT_LT(probed, kFrozen) << "the window froze";
        EXPECT_LT(held, kUiThreadHeld) << "the UI thread was held";
        if (kMemoryTellsTheProgramsOwn) {
            EXPECT_LE(keptKiB - ordinaryKiB, kMemoryBoundKiB) << "kept";
        }
        if (kMemoryTellsTheProgramsOwn && peakKnown && bad.decodesWithinBound) {
            EXPECT_LE(peakKiB - ordinaryKiB, kMemoryBoundKiB) << "at its peak";
        }
        switch (bad.decoding) {
            case Decoding::Plays:
                EXPECT_GE(framesSeen.size(), 2u) << "the animation does not move on";
                break;
            case Decoding::Shows:
                EXPECT_TRUE(ShowsPicture(first));
                break;
            case Decoding::MayRefuse:
                break;
        }

        // A press on the bad picture itself: the window goes on answering, and the preview shows what
        // decodes as soon as it has decoded for the preview's size.
        Watch().Restart();
        const auto workBefore = UiWatch::ThreadWork();
        kit::probe::PressLeft(first, 90, 90);
        const auto pressWork = UiWatch::ThreadWork() - workBefore;
        const auto pressed = Clock::now();
        const bool previewShows = Watch().PumpUntil([&] { return ShowsPicture(preview); },
                                                    bad.decoding == Decoding::MayRefuse ? 300ms : 15s);
        const auto previewShown = Clock::now() - pressed;
        if (bad.decoding != Decoding::MayRefuse) {
            EXPECT_TRUE(previewShows);
        }
        EXPECT_LT(pressWork, kUiThreadHeld) << "the press held the UI thread";
        EXPECT_LT(Watch().LongestProbe(), kFrozen) << "the window froze on the preview";
        EXPECT_LT(Watch().LongestTurnWork(), kUiThreadHeld) << "the UI thread was held on the preview";

        std::printf("[bad picture] %s\n  longest UI-thread turn %.1f ms (%.1f ms of work), longest probe wait "
                    "%.1f ms (%d answers); another picture previewed %.1f ms after the last was sent; memory kept "
                    "+%lld KiB, peak +%lld KiB; frames seen %zu; the picture itself previewed %s %.1f ms after the "
                    "press (which took %.1f ms of work), UI-thread turn %.1f ms of work and probe waiting %.1f ms at "
                    "most meanwhile\n",
                    bad.what, Ms(watched), Ms(held), Ms(probed), answers, Ms(previewed - *lastSent),
                    keptKiB - ordinaryKiB, peakKiB - ordinaryKiB, framesSeen.size(), previewShows ? "" : "(not shown)",
                    Ms(previewShown), Ms(pressWork), Ms(Watch().LongestTurnWork()), Ms(Watch().LongestProbe()));
        std::fflush(stdout);
    }
}

// Twelve animations of 5790 × 5790, two frames each: what decoding holds at once is budgeted across all of
// them, so the program's peak stays within 1 GiB of an ordinary page's, every picture shows, and they play,
// slower than their delays.
TEST_F(BadPicturesTest, TwelveHugeAnimationsShowAndPlayWithinTheMemoryBound) {
    constexpr long long kHugeBoundKiB = 1 << 20;
    std::vector<std::string> huge;
    for (int n = 0; n < 12; ++n) {
        huge.push_back("huge" + std::to_string(n) + ".gif");
        Put(huge.back(), GifMaker(5790, 5790).AddCycle(2, n % 4, 4 + n).Bytes());
    }
    StartPage(OrdinaryNames(1, 12));
    ASSERT_TRUE(WaitForSlots(1, OrdinaryNames(1, 12)));
    Watch().Pump(300ms);
    const long long ordinaryKiB = ResidentKiB();
    const bool peakKnown = ResetPeakResident();

    Watch().Restart();
    const auto started = Clock::now();
    StartPage(huge);
    ASSERT_TRUE(WaitForSlots(1, huge));
    const bool allShown = Watch().PumpUntil(
        [&] { return std::all_of(PictureSlots.begin(), PictureSlots.end(), [](ControlRef slot) { return ShowsPicture(slot); }); },
        60s);
    EXPECT_TRUE(allShown) << "not every picture shows";
    const auto shownAfter = Clock::now() - started;
    // Each box goes on to its second frame and back, as decoding memory comes free.
    std::vector<std::set<int>> frames(12);
    const auto watchFrom = Clock::now();
    const bool allPlayed = Watch().PumpUntil(
        [&] {
            for (std::size_t i = 0; i < 12; ++i) frames[i].insert(ShownFrame(PictureSlots[i]));
            return std::all_of(frames.begin(), frames.end(), [](const std::set<int>& seen) { return seen.size() >= 2; });
        },
        60s);
    const auto playedAfter = Clock::now() - watchFrom;
    Watch().Pump(2s);
    const long long peakKiB = PeakResidentKiB();
    EXPECT_TRUE(allPlayed) << "not every picture plays";
    EXPECT_LT(Watch().LongestTurnWork(), kUiThreadHeld) << "the UI thread was held";
    EXPECT_LT(Watch().LongestProbe(), kFrozen) << "the window froze";
    if (kMemoryTellsTheProgramsOwn && peakKnown) {
        EXPECT_LE(peakKiB - ordinaryKiB, kHugeBoundKiB) << "at its peak";
    }
    std::printf("[huge animations] twelve of 5790 x 5790: all shown %.0f ms after the page was asked for, all "
                "played both frames %.0f ms after that; peak resident +%lld KiB over an ordinary page; longest "
                "UI-thread turn %.1f ms of work, longest probe wait %.1f ms\n",
                Ms(shownAfter), Ms(playedAfter), peakKiB - ordinaryKiB, Ms(Watch().LongestTurnWork()),
                Ms(Watch().LongestProbe()));
    std::fflush(stdout);
}

}  // namespace
