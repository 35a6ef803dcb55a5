/*
 * Page files are named here and written on one background thread. Write queues a page for
 * WriteInTurn, and Finish wakes that thread to drain the queue, then waits until it clears
 * writing_. When no thread can be started, Write writes the file on the caller's thread.
 */
#include "app/page_files.h"

#include "text/text_ops.h"
#include "platform/form/files.h"
#include "platform/form/special_folder.h"
#include "platform/form/threads.h"

Text PageFileName(std::int32_t page) {
    return ConcatText(form::SpecialFolder(form::CSIDL_APPDATA), ToText(page), Text(".txt"));
}

void PageFileWriter::Write(std::int32_t page, ByteBuffer content) {
    std::unique_lock lock(mutex_);
    if (!writing_) {
        // The thread is started on the first page given, and writing_ stays true until WriteInTurn
        // has drained the queue after Finish.
        writing_ = form::StartThread([this] { WriteInTurn(); });
        if (!writing_) {
            lock.unlock();
            form::WriteFile(PageFileName(page), content);  // no thread to spare: written here
            return;
        }
    }
    files_.emplace_back(page, std::move(content));
    changed_.notify_all();
}

void PageFileWriter::Finish() {
    std::unique_lock lock(mutex_);
    if (!writing_) return;
    finishing_ = true;
    changed_.notify_all();
    changed_.wait(lock, [this] { return !writing_; });
    finishing_ = false;
}

void PageFileWriter::WriteInTurn() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return !files_.empty() || finishing_; });
        // An empty queue here means finishing_ woke the thread with nothing left, so it ends.
        // Pages queued before that are all written first, in order.
        if (files_.empty()) break;
        auto [page, content] = std::move(files_.front());
        files_.pop_front();
        lock.unlock();
        form::WriteFile(PageFileName(page), content);
        lock.lock();
    }
    // The writer may go once it sees this: nothing of it is touched after the lock is let go.
    writing_ = false;
    changed_.notify_all();
}
