#pragma once
// The page files: one per page of the picture list, each holding the page's lines, every one followed by
// CR LF. They lie directly in the application-data folder and are never deleted.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <utility>

#include "base/text.h"

// The application-data folder + the page in decimal + ".txt"; the bare name when the folder is unknown.
Text PageFileName(std::int32_t page);

// Writes page files one after another, in the order given, on a thread of its own: the file system's
// work of putting a file in place (written beside it, then renamed over it) overlaps the filling of the
// next page instead of adding to it. Each file is complete before the next is begun.
class PageFileWriter {
public:
    PageFileWriter() = default;
    ~PageFileWriter() { Finish(); }
    PageFileWriter(const PageFileWriter&) = delete;
    PageFileWriter& operator=(const PageFileWriter&) = delete;

    void Write(std::int32_t page, ByteBuffer content);
    // Returns once every file given so far is in place.
    void Finish();

private:
    void WriteInTurn();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::pair<std::int32_t, ByteBuffer>> files_;
    bool finishing_ = false;
    bool writing_ = false;  // a thread writes the files given
};
