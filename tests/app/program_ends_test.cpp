// The three ends of the program, each in a child process: the normal end after the last window has
// closed, the orderly exit with a code, and the fatal report.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

struct Outcome {
    int code = -1;
    std::string output;
};

Outcome RunChild(const std::string& scenario) {
    Outcome outcome;
    char data[] = "/tmp/velmora-ends-XXXXXX";  // the child's application-data folder
    if (mkdtemp(data) == nullptr) return outcome;
    const std::string command =
        "cd / && XDG_DATA_HOME=" + std::string(data) + " " + std::string(PROGRAM_ENDS_CHILD) + " " + scenario;
    FILE* child = popen(command.c_str(), "r");
    if (child == nullptr) return outcome;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, child)) outcome.output += buffer;
    const int status = pclose(child);
    outcome.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::filesystem::remove_all(data);
    return outcome;
}

TEST(ProgramEnds, ExitCodesAndExitRoutines) {
    const struct {
        const char* scenario;
        int code;
        std::string output;
    } cases[] = {
        {"close", 0, "exit routines ran\n"},
        // The server cannot be reached: the box, then the orderly exit before the window is ever shown.
        {"no-server", 0, "box [信息：] style 0x2010: 服务器连接失败\nexit routines ran, main window hidden\n"},
        {"exit", 7, "exit routines ran\n"},
        {"fatal", 255, "box [错误] style 0x2010: 运行时出错!||错误代码：3||错误信息：boom|\n"},
        {"fatal-worker", 255, "box [错误] style 0x2010: 运行时出错!||错误信息：from a worker|\n"},
        {"allocation", 255, "box [错误] style 0x2010: 运行时出错!||错误信息：分配 4611686018427387904 字节内存失败!|\n"},
        {"no-start-window", 255, "box [错误] style 0x2010: 运行时出错!||错误信息：载入启动窗口失败|\n"},
        // No work can be handed to the UI thread: the report, before any window exists.
        {"no-hand-off", 255,
         "box [错误] style 0x2010: 运行时出错!||错误代码：" + std::to_string(EMFILE) +
             "||错误信息：无法建立界面线程的任务交接|\n"},
    };
    for (const auto& c : cases) {
        const Outcome outcome = RunChild(c.scenario);
        EXPECT_EQ(outcome.code, c.code) << c.scenario;
        EXPECT_EQ(outcome.output, c.output) << c.scenario;
    }
}

TEST(ProgramEnds, StartUpEntersTheProgramsFolder) {
    const std::string child = PROGRAM_ENDS_CHILD;
    const Outcome outcome = RunChild("folder");
    EXPECT_EQ(outcome.code, 0);
    EXPECT_EQ(outcome.output, "current folder " + child.substr(0, child.rfind('/')) + "\nexit routines ran\n");
}

}  // namespace
