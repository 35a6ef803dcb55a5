// Making every folder of a path up to its last separator.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/form/make_path.h"

namespace {

namespace fs = std::filesystem;

class MakePathTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/velmora-make-path-XXXXXX";
        dir_ = mkdtemp(pattern);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string dir_;
};

TEST_F(MakePathTest, FoldersUpToTheLastSeparatorAreMade) {
    const struct {
        std::string path;     // under the test folder
        std::string folder;   // the deepest folder made
        std::string notMade;  // what must not exist afterwards ("" for nothing)
    } cases[] = {
        {"\\a\\b\\", "a/b", ""},
        {"\\c\\d", "c", "c/d"},              // the last component is taken for a file name
        {"\\\\e\\\\f\\", "e/f", ""},         // doubled separators name one
        {"/g/h/", "g/h", ""},
        {"\\\xCD\xBC\xC6\xAC\\", "\xE5\x9B\xBE\xE7\x89\x87", ""},  // 图片, stored as UTF-8
    };
    for (const auto& c : cases) {
        EXPECT_NE(form::MakeSureDirectoryPathExists(dir_ + c.path), 0) << c.path;
        EXPECT_TRUE(fs::is_directory(dir_ + "/" + c.folder)) << c.path;
        if (!c.notMade.empty()) {
            EXPECT_FALSE(fs::exists(dir_ + "/" + c.notMade)) << c.path;
        }
    }
}

TEST_F(MakePathTest, ExistingFoldersAreLeftAloneAndAFileInTheWayFails) {
    fs::create_directories(dir_ + "/kept");
    std::ofstream(dir_ + "/kept/content.txt") << "stays";
    EXPECT_NE(form::MakeSureDirectoryPathExists(dir_ + "\\kept\\new\\"), 0);
    EXPECT_TRUE(fs::is_directory(dir_ + "/kept/new"));
    EXPECT_EQ(fs::file_size(dir_ + "/kept/content.txt"), 5u);
    EXPECT_NE(form::MakeSureDirectoryPathExists(dir_ + "\\kept\\"), 0);

    std::ofstream(dir_ + "/file") << "x";
    EXPECT_EQ(form::MakeSureDirectoryPathExists(dir_ + "\\file\\sub\\"), 0);
    EXPECT_TRUE(fs::is_regular_file(dir_ + "/file"));
    EXPECT_EQ(form::MakeSureDirectoryPathExists(dir_ + "\\file\\"), 0);
}

}  // namespace
