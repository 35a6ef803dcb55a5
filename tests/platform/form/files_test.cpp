// Files by path text, and the application-data folder.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/form/files.h"
#include "platform/form/special_folder.h"

namespace {

// Each test works in its own fresh directory under /tmp, removed with all its contents afterwards.
class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/velmora-files-XXXXXX";
        dir_ = mkdtemp(pattern);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string dir_;
};

TEST_F(FilesTest, WriteReplacesTheContentAndReadGivesItBackWhole) {
    const Text path = dir_ + "\\page.txt";  // a Windows-style separator names the same file
    const ByteBuffer first{'a', '\r', '\n', 0, 0xFF};
    EXPECT_EQ(form::WriteFile(path, first), 1);
    // Reading through the slash spelling shows both spellings reach one file. The CR LF, NUL and
    // 0xFF bytes check that content passes through untouched.
    EXPECT_EQ(form::ReadFile(dir_ + "/page.txt"), first);

    const ByteBuffer shorter{'z'};
    // A shorter second write must leave no tail of the first content.
    EXPECT_EQ(form::WriteFile(path, shorter), 1);
    EXPECT_EQ(form::ReadFile(path), shorter);

    // An empty buffer still counts as success (1) and leaves a zero-length file.
    EXPECT_EQ(form::WriteFile(path, ByteBuffer()), 1);
    EXPECT_TRUE(std::filesystem::exists(dir_ + "/page.txt"));
    EXPECT_EQ(std::filesystem::file_size(dir_ + "/page.txt"), 0u);
    // No temporary file is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), std::filesystem::directory_iterator()), 1);
}

TEST_F(FilesTest, FailuresGiveEmptyResultsAndNoFiles) {
    // Each failing call returns 0, and the final count checks the directory is still empty.
    EXPECT_EQ(form::WriteFile("", ByteBuffer{'x'}), 0);
    EXPECT_EQ(form::WriteFile(dir_ + "/missing/1.txt", ByteBuffer{'x'}), 0);  // folders are not made
    EXPECT_FALSE(std::filesystem::exists(dir_ + "/missing"));
    EXPECT_EQ(form::WriteFile(Text(dir_), ByteBuffer{'x'}), 0);              // a folder is no file
    EXPECT_TRUE(form::ReadFile(dir_ + "/none.txt").empty());
    EXPECT_TRUE(form::ReadFile(Text(dir_)).empty());
    EXPECT_TRUE(form::ReadFile("").empty());
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), std::filesystem::directory_iterator()), 0);
}

TEST_F(FilesTest, ReadingAPipeInPlaceOfAFileGivesTheEmptyBufferAtOnce) {
    // Nothing writes to the pipe: a read that waited for a writer would never end.
    const std::string pipe = dir_ + "/1.txt";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    std::atomic<bool> done{false};
    ByteBuffer read{'x'};
    std::thread reader([&] {
        read = form::ReadFile(Text(pipe));
        done = true;
    });
    // Waits at most 200 rounds of 10 ms, about two seconds, for the reader to finish.
    for (int waited = 0; waited < 200 && !done; ++waited) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const bool inTime = done.load();
    if (!inTime) {
        // Let the stuck reader go before failing.
        const int writer = open(pipe.c_str(), O_WRONLY);
        if (writer >= 0) close(writer);
    }
    reader.join();
    EXPECT_TRUE(inTime);
    EXPECT_TRUE(read.empty());
}

TEST_F(FilesTest, CodePage936NamesAreStoredAsUtf8) {
    const Text name = dir_ + "\\\xCD\xBC\xC6\xAC.gif";  // 图片.gif
    EXPECT_EQ(form::WriteFile(name, ByteBuffer{'g'}), 1);
    // The name is stored on disk in UTF-8 after conversion from code page 936.
    EXPECT_TRUE(std::filesystem::exists(dir_ + "/图片.gif"));
    EXPECT_TRUE(form::FileExists(name));
    // A folder named with a trailing backslash counts as existing.
    EXPECT_TRUE(form::FileExists(Text(dir_) + "\\"));
    EXPECT_FALSE(form::FileExists(dir_ + "/other"));

    // The second byte of 誠 (D5 5C) is the separator's byte, yet no separator.
    const Text tricky = dir_ + "\\\xD5\x5C.txt";
    EXPECT_EQ(form::WriteFile(tricky, ByteBuffer{'t'}), 1);
    EXPECT_TRUE(std::filesystem::exists(dir_ + "/誠.txt"));
    EXPECT_EQ(form::ReadFile(tricky), ByteBuffer{'t'});
}

TEST_F(FilesTest, ReadersNeverSeeAMixOfTwoContents) {
    const Text path = dir_ + "/1.txt";
    // The two contents differ in size, so a torn read, mixing both or cut short, matches neither.
    const ByteBuffer a(200000, 'a'), b(100000, 'b');
    form::WriteFile(path, a);
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        for (int i = 0; i < 200; ++i) form::WriteFile(path, i % 2 ? a : b);
        stop = true;
    });
    int mixed = 0;
    // Reads continue until the writer finishes its 200 alternating writes.
    while (!stop) {
        const ByteBuffer seen = form::ReadFile(path);
        if (seen != a && seen != b) ++mixed;
    }
    writer.join();
    EXPECT_EQ(mixed, 0);
}

TEST(SpecialFolder, ApplicationDataFollowsXdgThenHome) {
    const struct {
        const char* xdg;   // null: unset
        const char* home;
        Text expected;
    } cases[] = {
        {"/data/xdg", "/home/u", "/data/xdg/"},
        {"/data/xdg/", "/home/u", "/data/xdg/"},
        {"", "/home/u", "/home/u/.local/share/"},
        {"relative/path", "/home/u", "/home/u/.local/share/"},
        {nullptr, "/home/\xE7\x94\xA8", "/home/\xD3\xC3/.local/share/"},  // 用, as code page 936
        {nullptr, nullptr, ""},
        {nullptr, "", ""},
    };
    for (const auto& c : cases) {
        // Both variables are set or unset for each case. XDG_DATA_HOME counts only when absolute
        // and gains a trailing slash; otherwise HOME plus .local/share/ is used, and an unset or
        // empty HOME gives the empty text.
        c.xdg ? setenv("XDG_DATA_HOME", c.xdg, 1) : unsetenv("XDG_DATA_HOME");
        c.home ? setenv("HOME", c.home, 1) : unsetenv("HOME");
        EXPECT_EQ(form::SpecialFolder(form::CSIDL_APPDATA), c.expected) << (c.xdg ? c.xdg : "(unset)");
    }
    // HOME is set again, so the final empty answer comes from the folder id and not from a missing
    // home.
    setenv("HOME", "/home/u", 1);
    EXPECT_EQ(form::SpecialFolder(0x0005), "");
}

}  // namespace
