// Every transfer ends, with the internet layer's own time-outs: a picture or a list that trickles is broken
// off, and the page or the list behind it comes.
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/list_download.h"
#include "app/server_link.h"
#include "grid_fixture.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// A byte every three seconds, for longer than anyone waits.
peers::Reply Trickling(std::string body) {
    body.resize(200, ' ');
    peers::Reply reply = peers::Reply::Ok(body);
    reply.framing = peers::Reply::Framing::Chunked;
    reply.chunkSize = 1;
    reply.chunkPause = 3s;
    return reply;
}

class TransferEndsTest : public GridTest {
protected:
    // Pumps until the grid shows the pictures named (an empty name: an empty box), at most a minute.
    static bool ShowsWithinAMinute(const std::vector<std::string>& names) {
        std::vector<ByteBuffer> expected;
        for (const std::string& name : names) expected.push_back(name.empty() ? ByteBuffer() : PictureBytes(name));
        return PumpUntil([&] { return Grid() == expected; }, 60s);
    }

    bool Asked(const std::string& target) const {
        for (const peers::RecordedRequest& r : peer_.Requests()) {
            if (r.Target() == target) return true;
        }
        return false;
    }

    static double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }
};

TEST_F(TransferEndsTest, APictureThatTricklesHoldsTheRestOfItsPageBackLessThanAMinute) {
    AnswerTargets([](const std::string& target) -> std::optional<peers::Reply> {
        if (target == "/p/t3") return Trickling("GIF:t3");
        return std::nullopt;
    });
    ServeList(Lines(Urls(Names("t", 12))));
    RequestListDownload();
    ASSERT_TRUE(PumpUntil([&] { return Asked("/p/t3"); }, 20s));
    const auto asked = Clock::now();

    // The trickle is broken off and its slot shows as a picture that failed; the rest of the page comes.
    std::vector<std::string> page = Names("t", 12);
    page[2] = "";
    EXPECT_TRUE(ShowsWithinAMinute(page));
    std::printf("slots 4-12 shown %.1f s after the trickling picture was asked for\n", Seconds(Clock::now() - asked));
}

TEST_F(TransferEndsTest, ARefreshBehindATricklingListGetsItsListWithinAMinute) {
    bool trickled = false;
    AnswerTargets([&trickled](const std::string& target) -> std::optional<peers::Reply> {
        if (target != "/all.txt" || trickled) return std::nullopt;
        trickled = true;
        return Trickling(Lines({"http://127.0.0.1:1/p/slow1", "http://127.0.0.1:1/p/slow2"}));
    });
    ServeList(Lines(Urls(Names("good", 12))));
    // A refresh, answered by the server; its list trickles.
    OnRefreshClick();
    RequestListDownload();
    ASSERT_TRUE(PumpUntil([&] { return Asked("/all.txt"); }, 20s));
    Pump(1s);

    // A later refresh: its download waits for the one that runs.
    const auto refreshed = Clock::now();
    OnRefreshClick();
    RequestListDownload();
    EXPECT_TRUE(ShowsWithinAMinute(Names("good", 12)));
    std::printf("the good list's page shown %.1f s after the refresh behind the trickling list\n",
                Seconds(Clock::now() - refreshed));
}

}  // namespace
