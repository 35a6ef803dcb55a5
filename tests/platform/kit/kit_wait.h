#pragma once
// Waiting in tests for work the kit finishes later (decoding threads hand their results to the UI thread).
#include <QCoreApplication>
#include <QElapsedTimer>

namespace kittest {

// Processes events until done() holds or the time is up; whether it holds.
template <class Done>
bool WaitFor(Done done, int ms = 10000) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
    }
    return true;
}

}  // namespace kittest
