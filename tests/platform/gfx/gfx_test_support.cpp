/*
 * Provides the helpers the header declares using Qt: one QApplication per process, a few rounds of
 * event processing, and a grab of the primary screen saved as a PNG file.
 */
#include "gfx_test_support.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

namespace gfxtest {

void EnsureApplication() {
    if (!QCoreApplication::instance()) {
        // argc and argv are static because Qt requires them to stay valid for as long as the
        // application object lives.
        static int argc = 1;
        static char name[] = "gfx_test";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
    }
}

void ProcessEvents() {
    // Three rounds let events posted while earlier ones were handled, and the deletions those
    // events schedule, run as well.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

bool SaveScreenshot(const std::string& path) {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return false;
    return screen->grabWindow(0).save(QString::fromStdString(path), "PNG");
}

}  // namespace gfxtest
