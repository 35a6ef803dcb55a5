#pragma once
// One QApplication for a test executable, on the test's main thread.
#include <QApplication>

namespace kittest {

inline QApplication& App() {
    static int argc = 1;
    static char name[] = "kit_test";
    static char* argv[] = {name, nullptr};
    static auto* app = new QApplication(argc, argv);
    return *app;
}

}  // namespace kittest
