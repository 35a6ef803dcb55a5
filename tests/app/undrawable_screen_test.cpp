// The real program on an X screen of 8 bits a pixel, where no window can be drawn: it says so in one line
// and ends with a status that is not 0, before it connects anywhere or shows a window.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace {

TEST(UndrawableScreen, TheProgramSaysSoOnceAndEnds) {
    // Its standard error only; a program that kept running would be ended after 60 s.
    const std::string command = std::string("QT_QPA_PLATFORM=xcb xvfb-run -a -s '-screen 0 640x480x8' timeout 60 ") +
                                VELMORA_PROGRAM + " 2>&1 >/dev/null";
    FILE* program = popen(command.c_str(), "r");
    ASSERT_NE(program, nullptr);
    std::string said;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, program)) said += buffer;
    const int status = pclose(program);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(said, "velmora: cannot draw windows on a screen of 8 bits a pixel; use a screen of 16 or 24 bits\n");
}

}  // namespace
