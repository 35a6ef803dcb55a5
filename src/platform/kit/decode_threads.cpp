#include "platform/kit/decode_threads.h"

#include <malloc.h>

#include <QImage>
#include <QImageReader>
#include <QPainter>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>

// Under a sanitizer the heap is the sanitizer's: the C library's trim has no heap of its own to trim and
// must not run.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define VELMORA_SANITIZED_HEAP 1
#endif
#elif defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VELMORA_SANITIZED_HEAP 1
#endif
#ifdef VELMORA_SANITIZED_HEAP
constexpr bool kTrimHeap = false;
#else
constexpr bool kTrimHeap = true;
#endif

namespace kit {
namespace {

struct Jobs {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::function<void()>> queue;
    int running = 0;
    bool ending = false;  // the process ends: no job starts any more
    bool trim = false;
};

Jobs* theJobs = nullptr;

[[noreturn]] void Serve(Jobs& jobs) {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(jobs.mutex);
            jobs.changed.wait(lock, [&] { return !jobs.queue.empty() && !jobs.ending; });
            job = std::move(jobs.queue.front());
            jobs.queue.pop_front();
            ++jobs.running;
        }
        job();
        job = nullptr;  // what it holds goes while it still counts as running
        bool trim = false;
        {
            std::lock_guard lock(jobs.mutex);
            --jobs.running;
            trim = jobs.trim && jobs.queue.empty() && !jobs.ending;
            if (trim) jobs.trim = false;
        }
        jobs.changed.notify_all();
        if (trim && kTrimHeap) malloc_trim(0);
    }
}

// When the process ends through exit (tests do; the program leaves through _exit), the toolkit's statics
// are destroyed: no decoding may run then. Jobs under way finish first, within a bound.
void EndDecoding() {
    std::unique_lock lock(theJobs->mutex);
    theJobs->ending = true;
    theJobs->changed.wait_for(lock, std::chrono::seconds(5), [] { return theJobs->running == 0; });
}

Jobs& TheJobs() {
    // Never destroyed: the threads wait on it until the process ends.
    static Jobs* made = [] {
        // What decoding uses of the toolkit's statics is made first, so it goes only after EndDecoding.
        QImageReader::supportedImageFormats();
        QImage sample(2, 2, QImage::Format_ARGB32_Premultiplied);
        sample.fill(Qt::transparent);
        QImage scaled(1, 1, QImage::Format_ARGB32_Premultiplied);
        {
            QPainter painter(&scaled);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(QRect(0, 0, 1, 1), sample);
        }
        theJobs = new Jobs;
        std::atexit(EndDecoding);
        for (int n = 0; n < kDecodeThreads; ++n) std::thread([] { Serve(*theJobs); }).detach();
        return theJobs;
    }();
    return *made;
}

}  // namespace

void DecodeOffUiThread(std::function<void()> job) {
    Jobs& jobs = TheJobs();
    {
        std::lock_guard lock(jobs.mutex);
        jobs.queue.push_back(std::move(job));
    }
    jobs.changed.notify_all();
}

void TrimWhenIdle() {
    Jobs& jobs = TheJobs();
    std::lock_guard lock(jobs.mutex);
    jobs.trim = true;
}

}  // namespace kit
