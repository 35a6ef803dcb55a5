#pragma once
// The main window loaded in-process over a temporary data folder, with an HTTP peer that serves the
// picture list at /all.txt and a picture "GIF:<name>" at /p/<name> (and a 404 page elsewhere).
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/text.h"
#include "http_peer.h"

class GridTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    void SetUp() override;

    // Lists served at /all.txt, one per request; the last one stays.
    void ServeLists(std::vector<std::string> bodies);
    void ServeList(const std::string& body) { ServeLists({body}); }

    std::string PictureUrl(const std::string& name) const { return peer_.Url("/p/" + name); }
    // Pictures answer at once unless told: their head at once and their body after delay(name), or, for a
    // picture that trickles, one byte every 50 seconds (under the receive time-out).
    void AnswerPicturesAfter(std::function<std::chrono::milliseconds(const std::string& name)> delay);
    void Trickle(const std::string& name);
    // Replies of the test's own: a target that answer() gives a reply for gets that reply instead of the
    // fixture's (the list's too).
    void AnswerTargets(std::function<std::optional<peers::Reply>(const std::string& target)> answer);
    // Gives the calling thread a name of its own, so that ProgramThreads leaves it out: for the peer's.
    static void NameAsPeerThread();
    static ByteBuffer PictureBytes(const std::string& name);
    // The list lines for names; an empty name is an empty line.
    std::vector<std::string> Urls(const std::vector<std::string>& names) const;
    // Names "<prefix>1" … "<prefix>n".
    static std::vector<std::string> Names(const std::string& prefix, int n);
    // The lines, each followed by CR LF.
    static std::string Lines(const std::vector<std::string>& lines);
    // Request targets of pictures so far, in order.
    std::vector<std::string> PictureRequests() const;

    // Page files in the data folder.
    static std::string PageFilePath(int page);
    static bool PageFileExists(int page);
    static std::string ReadPageFile(int page);
    static void WritePageFile(int page, const std::string& content);

    // Runs the routine on a thread of its own while the UI thread keeps serving the controls.
    static void RunOnWorker(void (*routine)());
    static bool PumpUntil(const std::function<bool()>& condition,
                          std::chrono::milliseconds limit = std::chrono::seconds(20));
    static void Pump(std::chrono::milliseconds time);

    // Sets every grid box to a picture nothing else writes, so a page display's work shows.
    static void MarkSlots();
    static const ByteBuffer& Marker();
    // Waits until the grid shows the pictures named in slot order (an empty name: an empty box) and the
    // placeholder in the remaining slots, which means the page display writing them is done.
    static bool WaitForGrid(const std::vector<std::string>& names);
    static std::vector<ByteBuffer> Grid();

    peers::HttpPeer peer_;
    std::mutex listsMutex_;
    std::deque<std::string> lists_;

private:
    struct PictureTiming {
        std::mutex mutex;
        std::function<std::chrono::milliseconds(const std::string&)> delay;
        std::set<std::string> trickling;
        std::function<std::optional<peers::Reply>(const std::string&)> answer;
    };
    // Shared with the peer's script, which may still answer a request as the test ends.
    std::shared_ptr<PictureTiming> timing_;
};
