// Start-up of the main window against a real server: the first request, the state the window starts
// with, and the program folder.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>

#include "app/app_globals.h"
#include "app/app_texts.h"
#include "app/main_window_startup.h"
#include "app/window_templates.h"
#include "platform/form/tcp_client.h"
#include "platform/form/windows.h"
#include "platform/kit/control_properties.h"
#include "platform/wm/wm.h"
#include "server_fixture.h"

namespace {

namespace fs = std::filesystem;

using MainWindowStartupTest = ServerFixture;

std::set<std::string> Entries(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

TEST_F(MainWindowStartupTest, TheServerGetsTheRefreshRequestAndTheWindowItsStartState) {
    // The request went out while the window was being loaded, and is all the server has got.
    ASSERT_TRUE(server->WaitForConnections(1));
    EXPECT_EQ(server->WaitForBytes(13), "\xCB\xA2\xD0\xC2\xCA\xFD\xBE\xDD----1");  // 刷新数据----1
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(wm::IsWindowVisible(form::WindowHandleOf(form::LoadedWindowId(MainWindowTemplate()))));
    EXPECT_TRUE(form::TcpClientConnected(MainControl(kClient)));

    for (int slot = 1; slot <= 12; ++slot) EXPECT_EQ(PictureSlots[slot - 1], MainControl(kSlot1 + slot - 1));
    EXPECT_EQ(PictureSlots[4].control, kSlot1 + 4);  // 图片框EX5, the first of the middle row
    EXPECT_EQ(PictureSlots[11].control, kSlot12);
    EXPECT_EQ(CurrentPage, 1);
    EXPECT_EQ(kit::LabelCaption(MainControl(kPageLabel)), "1");
    EXPECT_TRUE(kit::ButtonDisabled(MainControl(kPrevPageButton)));
    EXPECT_FALSE(kit::ButtonDisabled(MainControl(kNextPageButton)));

    // The program folder, directly in the application-data folder, and nothing else.
    EXPECT_TRUE(fs::is_directory(dataFolder + "/Quillmar"));
    EXPECT_EQ(Entries(dataFolder), std::set<std::string>{"Quillmar"});
}

TEST_F(MainWindowStartupTest, AppFolderIsMadeOnlyWhenNothingOfItsNameExists) {
    const std::string saved = dataFolder;
    auto inFreshDataFolder = [](const std::function<void(const std::string&)>& prepare) {
        char pattern[] = "/tmp/velmora-app-data-XXXXXX";
        const std::string folder = mkdtemp(pattern);
        prepare(folder);
        setenv("XDG_DATA_HOME", folder.c_str(), 1);
        EnsureAppFolder();
        return folder;
    };

    const std::string fresh = inFreshDataFolder([](const std::string&) {});
    EXPECT_TRUE(fs::is_directory(fresh + "/Quillmar"));

    const std::string kept = inFreshDataFolder([](const std::string& f) {
        fs::create_directory(f + "/Quillmar");
        std::ofstream(f + "/Quillmar/clip.gif") << "GIF89a";
    });
    EXPECT_EQ(Entries(kept + "/Quillmar"), std::set<std::string>{"clip.gif"});
    EXPECT_EQ(fs::file_size(kept + "/Quillmar/clip.gif"), 6u);

    // A file of that name counts as the folder.
    const std::string file = inFreshDataFolder([](const std::string& f) { std::ofstream(f + "/Quillmar") << "x"; });
    EXPECT_TRUE(fs::is_regular_file(file + "/Quillmar"));

    setenv("XDG_DATA_HOME", saved.c_str(), 1);
    for (const std::string& f : {fresh, kept, file}) fs::remove_all(f);
}

TEST_F(MainWindowStartupTest, MakeSurePathMakesTheLastComponentAsAFolder) {
    const std::string base = dataFolder + "/paths";
    EXPECT_NE(MakeSurePath(base + "\\a"), 0);
    EXPECT_NE(MakeSurePath(base + "\\b\\"), 0);
    EXPECT_NE(MakeSurePath(base + "\\\\c\\d.gif"), 0);  // even a name that reads as a file's
    EXPECT_TRUE(fs::is_directory(base + "/a"));
    EXPECT_TRUE(fs::is_directory(base + "/b"));
    EXPECT_TRUE(fs::is_directory(base + "/c/d.gif"));
    std::ofstream(base + "/file") << "x";
    EXPECT_EQ(MakeSurePath(base + "\\file\\sub"), 0);
}

}  // namespace
