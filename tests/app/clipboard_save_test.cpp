// Copying the previewed picture to the clipboard and saving it, with the main window loaded in-process,
// the files in a temporary data folder, and message boxes and the folder browser answered by hooks.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/program_main.h"
#include "app/app_settings.h"
#include "app/app_texts.h"
#include "app/clipboard_save.h"
#include "text/text_ops.h"
#include "app/window_templates.h"
#include "platform/form/folder_browser.h"
#include "platform/form/message_box.h"
#include "platform/form/special_folder.h"
#include "platform/form/startup.h"
#include "platform/form/windows.h"
#include "platform/html/clipboard_probe.h"
#include "platform/html/com_object.h"
#include "platform/kit/control_properties.h"
#include "platform/kit/test_gif.h"
#include "tcp_peer.h"

namespace fs = std::filesystem;

namespace {

// The mkdtemp folder that holds everything the suite writes; it is removed with its contents after
// the last test.
fs::path tempFolder;
// Set as XDG_DATA_HOME, so the program's data folder path contains these non-ASCII bytes; Copy
// writes into its Quillmar subfolder.
fs::path dataFolder;
// Takes the main window's connection and never answers.
peers::TcpPeer* server = nullptr;

// Reads the whole file; a file that cannot be opened gives an empty buffer.
ByteBuffer FileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return ByteBuffer(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A two-frame 2 × 2 GIF whose frames use the four palette entries in opposite orders; shade
// changes the palette, so each test can tell its pictures apart by their bytes.
ByteBuffer AnimatedGif(std::uint8_t shade) {
    const testgif::Rgb palette[4] = {{0, 0, 0}, {shade, 0, 0}, {0, shade, 0}, {0, 0, shade}};
    return testgif::Write(2, 2, palette, {{{0, 1, 2, 3}, 10}, {{3, 2, 1, 0}, 10}});
}

TEST(ClipboardHtml, TemplateHasItsElevenLinesIn150Bytes) {
    const Text html = kClipboardHtmlTemplate;
    EXPECT_EQ(html.size(), 150u);
    const TextList lines = SplitText(html, Text("\r\n"));
    ASSERT_EQ(ListCount(lines), 11);
    EXPECT_EQ(TextRight(html, 2), "\r\n");
    EXPECT_EQ(ListItem(lines, 4), "<title>Copy Gif Image</title>");
    EXPECT_EQ(ListItem(lines, 6), "");
    EXPECT_EQ(ListItem(lines, 8), "<img src=\"[&GifFileName]\"  alt=\"\" id=\"img\" />");
    EXPECT_EQ(ListItem(lines, 11), "</html>");
}

class ClipboardSaveTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        char pattern[] = "/tmp/velmora-clip-XXXXXX";
        // mkdtemp replaces the XXXXXX inside pattern itself, so pattern has to be a writable
        // array.
        tempFolder = mkdtemp(pattern);
        // 数据: code page 936 writes it in two-byte characters
        dataFolder = tempFolder / "\xE6\x95\xB0\xE6\x8D\xAE";
        // Copy writes into this folder, so it must exist before any test runs.
        fs::create_directories(dataFolder / "Quillmar");
        setenv("XDG_DATA_HOME", dataFolder.c_str(), 1);
        // Set before the main window loads, so the window's connection goes to the local peer that
        // never answers.
        Settings().serverHost = "127.0.0.1";
        server = new peers::TcpPeer;
        Settings().serverPort = server->Port();
        form::StartFormRuntime();
        InitGlobals();
        // The window is loaded once here, and every test in the suite shares it.
        form::LoadStartWindow(&MainWindowTemplate());
    }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
        fs::remove_all(tempFolder);
    }
    void SetUp() override {
        // Ends the test early when the suite's window did not load.
        ASSERT_NE(form::LoadedWindowId(MainWindowTemplate()), 0);
        // Records every message box and answers OK, so no box waits for a user and tests can count
        // and inspect the boxes.
        form::SetMessageBoxHook([this](const form::MessageBoxCall& call) {
            boxes.push_back(call);
            return form::IDOK;
        });
        saveFolder = dataFolder / "saved";
        // Emptied for each test, so SavedNames sees only what that test wrote.
        fs::remove_all(saveFolder);
        fs::create_directory(saveFolder);
        form::SetFolderBrowserHook([this](const form::FolderBrowserCall& call) {
            browserTitles.push_back(call.title);
            return browserAnswer;
        });
        // The hook reads browserAnswer each time it is called, so a test can change the answer
        // after SetUp; by default it names the save folder.
        browserAnswer = saveFolder.string();
    }
    void TearDown() override {
        // Reset even when a test fails, so unavailable COM classes never carry over into later
        // tests.
        com::SetClassesUnavailable(false);
        form::SetMessageBoxHook(nullptr);
        form::SetFolderBrowserHook(nullptr);
    }
    // The files in the save folder, by name.
    std::vector<std::string> SavedNames() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(saveFolder)) names.push_back(entry.path().filename());
        // Sorted, so tests can compare against a fixed vector whatever order the directory
        // returns.
        std::sort(names.begin(), names.end());
        return names;
    }

    std::vector<form::MessageBoxCall> boxes;
    std::vector<Text> browserTitles;
    std::string browserAnswer;
    fs::path saveFolder;
};

std::string AsString(const ByteBuffer& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The clipboard's file URL of a file in the program folder.
std::string ProgramFolderUrl(const char* name) {
    // The data folder's bytes appear percent-encoded one by one, and the uri-list entry ends with
    // CRLF.
    return "file://" + tempFolder.string() + "/%E6%95%B0%E6%8D%AE/Quillmar/" + name + "\r\n";
}

TEST_F(ClipboardSaveTest, CopyWritesThePreviewToTheProgramFolderAndPutsThatFileOnTheClipboard) {
    const ByteBuffer gif = AnimatedGif(200);
    kit::SetPicture(MainControl(kPreviewBox), gif);
    html::probe::ClearClipboard();
    OnCopyClick();
    const fs::path file = dataFolder / "Quillmar" / "1.gif";
    EXPECT_EQ(FileBytes(file), gif);
    EXPECT_EQ(html::probe::ClipboardData("image/gif"), gif);
    EXPECT_EQ(AsString(html::probe::ClipboardData("text/uri-list")), ProgramFolderUrl("1.gif"));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, kCopySucceeded);
    EXPECT_EQ(boxes[0].caption, "\xD0\xC5\xCF\xA2\xA3\xBA");  // 信息：
    EXPECT_EQ(boxes[0].style, form::MB_TASKMODAL);
}

TEST_F(ClipboardSaveTest, CopyOfAnEmptyPreviewEmptiesTheFileAndStillCopies) {
    // This first copy makes 1.gif non-empty, so the zero size checked below shows that the empty
    // preview emptied it.
    kit::SetPicture(MainControl(kPreviewBox), AnimatedGif(10));
    OnCopyClick();
    kit::SetPicture(MainControl(kPreviewBox), {});
    html::probe::ClearClipboard();
    OnCopyClick();
    const fs::path file = dataFolder / "Quillmar" / "1.gif";
    ASSERT_TRUE(fs::exists(file));
    EXPECT_EQ(fs::file_size(file), 0u);
    EXPECT_TRUE(html::probe::ClipboardData("image/gif").empty());
    // The uri-list still names the file even though no image data reached the clipboard.
    EXPECT_FALSE(html::probe::ClipboardData("text/uri-list").empty());
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text, kCopySucceeded);
}

TEST_F(ClipboardSaveTest, CopyWithoutTheDocumentClassFailsAndLeavesTheClipboardAlone) {
    const ByteBuffer earlier = AnimatedGif(30);
    kit::SetPicture(MainControl(kPreviewBox), earlier);
    // This copy succeeds and leaves earlier on the clipboard, which the failed copy must not
    // replace.
    OnCopyClick();
    const ByteBuffer later = AnimatedGif(60);
    kit::SetPicture(MainControl(kPreviewBox), later);
    com::SetClassesUnavailable(true);
    OnCopyClick();
    EXPECT_EQ(FileBytes(dataFolder / "Quillmar" / "1.gif"), later);  // the file is rewritten all the same
    EXPECT_EQ(html::probe::ClipboardData("image/gif"), earlier);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text, kCopyFailed);
    EXPECT_EQ(boxes[1].style, form::MB_TASKMODAL);
}

TEST_F(ClipboardSaveTest, CopyTakesThePathAsGivenBackslashesIncluded) {
    const fs::path file = dataFolder / "Quillmar" / "2.gif";
    const ByteBuffer gif = AnimatedGif(120);
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(gif.data()), gif.size());
    // SpecialFolder(CSIDL_APPDATA) resolves to dataFolder with a trailing separator here; the
    // backslash before 2.gif is passed as written, and the call returns 1 and fills the clipboard.
    EXPECT_EQ(CopyPictureToClipboard(form::SpecialFolder(form::CSIDL_APPDATA) + "Quillmar\\2.gif"), 1);
    EXPECT_EQ(html::probe::ClipboardData("image/gif"), gif);
    EXPECT_EQ(AsString(html::probe::ClipboardData("text/uri-list")), ProgramFolderUrl("2.gif"));
}

TEST_F(ClipboardSaveTest, SaveWritesThePreviewUnderTwoRandomNumbersInTheChosenFolder) {
    const ByteBuffer first = AnimatedGif(200);
    kit::SetPicture(MainControl(kPreviewBox), first);
    SeedRandom(1);
    OnSaveClick();
    // Seeded with 1 the draws are 41 and 18467: 1111 + 41 % 8889, then 5555 + 18467 % 3334.
    EXPECT_EQ(SavedNames(), std::vector<std::string>{"11527352.gif"});
    EXPECT_EQ(FileBytes(saveFolder / "11527352.gif"), first);
    // Each save opens the folder browser once, titled kSaveFolderTitle; a successful save shows no
    // message box.
    EXPECT_EQ(browserTitles, std::vector<Text>{kSaveFolderTitle});
    EXPECT_TRUE(boxes.empty());

    // The next save draws new numbers; the same seed again overwrites the first file without a question.
    OnSaveClick();
    EXPECT_EQ(SavedNames(), (std::vector<std::string>{"11527352.gif", "74458717.gif"}));
    const ByteBuffer second = AnimatedGif(90);
    kit::SetPicture(MainControl(kPreviewBox), second);
    // Reseeding repeats 11527352.gif, so the new picture replaces that file and the count stays at
    // two.
    SeedRandom(1);
    OnSaveClick();
    EXPECT_EQ(FileBytes(saveFolder / "11527352.gif"), second);
    EXPECT_EQ(SavedNames().size(), 2u);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ClipboardSaveTest, SaveOfAnEmptyPreviewLeavesAnEmptyFile) {
    kit::SetPicture(MainControl(kPreviewBox), {});
    SeedRandom(1);
    // An empty preview still creates the file under the drawn name, with zero bytes.
    OnSaveClick();
    ASSERT_TRUE(fs::exists(saveFolder / "11527352.gif"));
    EXPECT_EQ(fs::file_size(saveFolder / "11527352.gif"), 0u);
}

TEST_F(ClipboardSaveTest, SaveCancelledOrIntoAMissingFolderWritesNothing) {
    kit::SetPicture(MainControl(kPreviewBox), AnimatedGif(10));
    // An empty answer stands for a cancelled browser and brings up the kNoSaveFolder box.
    browserAnswer = "";
    OnSaveClick();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, kNoSaveFolder);
    EXPECT_EQ(boxes[0].caption, "\xD0\xC5\xCF\xA2\xA3\xBA");  // 信息：
    EXPECT_EQ(boxes[0].style, form::MB_TASKMODAL);

    // A typed folder that does not exist: the write fails and nothing is shown.
    boxes.clear();
    browserAnswer = (saveFolder / "missing").string();
    OnSaveClick();
    EXPECT_TRUE(boxes.empty());
    // Nothing appears in the save folder either.
    EXPECT_TRUE(SavedNames().empty());
}

}  // namespace
