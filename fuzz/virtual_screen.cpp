/*
 * Starts an Xvfb child of the given depth and points Qt's xcb platform at it. The child gets the
 * pipe's write end through -displayfd and dies with the target; the parent reads the display
 * number up to a newline, then sets DISPLAY.
 */
#include "virtual_screen.h"

#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

void StartVirtualScreen(int depth) {
    int displayNumber[2];
    if (::pipe(displayNumber) != 0) std::abort();
    const std::string screen = "640x480x" + std::to_string(depth);
    const pid_t server = ::fork();
    if (server == 0) {
        // Ends with the target, however the target ends.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        ::close(displayNumber[0]);
        const std::string fd = std::to_string(displayNumber[1]);
        ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
                 static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(displayNumber[1]);
    // Xvfb writes the number of the display it took once it accepts connections.
    std::string number;
    char c;
    while (::read(displayNumber[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(displayNumber[0]);
    // A failed fork leaves no writer, so the read sees end of file at once and aborts here too.
    if (server < 0 || number.empty()) {
        std::fprintf(stderr, "virtual screen: Xvfb did not start\n");
        std::abort();
    }
    setenv("DISPLAY", (":" + number).c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
}
