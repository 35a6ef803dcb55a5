// Saves a picture of the whole X screen: screenshot OUTPUT.png
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <cstdio>

// Grabs the primary screen's contents and saves them to the path given as the only argument,
// returning 2 on bad usage and 1 on failure.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: screenshot OUTPUT.png\n");
        return 2;
    }
    // The application object must exist before any screen can be queried.
    QGuiApplication app(argc, argv);
    QScreen* screen = QGuiApplication::primaryScreen();
    // Window id 0 captures the whole screen, and save picks the image format from the file suffix.
    if (!screen || !screen->grabWindow(0).save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "screenshot: could not grab the screen\n");
        return 1;
    }
    return 0;
}
