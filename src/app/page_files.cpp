#include "app/page_files.h"

#include <system_error>

#include "text/text_ops.h"
#include "platform/form/files.h"
#include "platform/form/special_folder.h"

Text PageFileName(std::int32_t page) {
    return ConcatText(form::SpecialFolder(form::CSIDL_APPDATA), ToText(page), Text(".txt"));
}

void PageFileWriter::Write(std::int32_t page, ByteBuffer content) {
    std::unique_lock lock(mutex_);
    if (!thread_.joinable()) {
        try {
            thread_ = std::thread(&PageFileWriter::WriteInTurn, this);
        } catch (const std::system_error&) {
            lock.unlock();
            form::WriteFile(PageFileName(page), content);  // no thread to spare: written here
            return;
        }
    }
    files_.emplace_back(page, std::move(content));
    given_.notify_one();
}

void PageFileWriter::Finish() {
    {
        std::lock_guard lock(mutex_);
        if (!thread_.joinable()) return;
        finishing_ = true;
    }
    given_.notify_one();
    thread_.join();
    std::lock_guard lock(mutex_);
    finishing_ = false;
}

void PageFileWriter::WriteInTurn() {
    std::unique_lock lock(mutex_);
    for (;;) {
        given_.wait(lock, [this] { return !files_.empty() || finishing_; });
        if (files_.empty()) return;
        auto [page, content] = std::move(files_.front());
        files_.pop_front();
        lock.unlock();
        form::WriteFile(PageFileName(page), content);
        lock.lock();
    }
}
