// Draws the pictures the window templates hold and writes them as a C++ source of byte buffers:
//   PlaceholderPicture  175 x 126 RGBA PNG, a light grey outline of a picture (frame, hills, sun) on
//                       a transparent ground
//   LogoPicture         208 x 56 PNG, the word mark "Velmora" in light letters on a dark ground
// usage: window_art_gen <output.cpp> [png folder]
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "embedded_pictures.h"

namespace {

QImage Placeholder() {
    QImage image(175, 126, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor grey(0xc8, 0xcd, 0xd6);
    QPen pen(grey, 3.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);

    const QRectF frame(50.5, 28.5, 74, 62);
    p.drawRoundedRect(frame, 7, 7);
    // Hills, clipped to the frame's inside.
    p.save();
    QPainterPath inside;
    inside.addRoundedRect(frame.adjusted(1.5, 1.5, -1.5, -1.5), 6, 6);
    p.setClipPath(inside);
    QPainterPath hills;
    hills.moveTo(frame.left() - 2, frame.bottom() - 8);
    hills.lineTo(frame.left() + 24, frame.top() + 30);
    hills.lineTo(frame.left() + 40, frame.top() + 46);
    hills.lineTo(frame.left() + 52, frame.top() + 36);
    hills.lineTo(frame.right() + 2, frame.bottom() - 6);
    p.drawPath(hills);
    p.restore();
    // The sun.
    p.drawEllipse(QPointF(frame.right() - 18, frame.top() + 17), 6.5, 6.5);
    p.end();
    return image;
}

QImage Logo() {
    QImage image(208, 56, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    QPainterPath ground;
    ground.addRoundedRect(QRectF(0.5, 0.5, 207, 55), 10, 10);
    QLinearGradient dark(0, 0, 208, 56);
    dark.setColorAt(0, QColor(0x14, 0x17, 0x1e));
    dark.setColorAt(1, QColor(0x0e, 0x10, 0x15));
    p.fillPath(ground, dark);
    p.setPen(QPen(QColor(0x33, 0x3a, 0x48), 1));
    p.drawPath(ground);

    // The mark: a rounded tile with a play triangle, the program's frames in motion.
    const QRectF tile(12, 12, 32, 32);
    QLinearGradient accent(tile.topLeft(), tile.bottomRight());
    accent.setColorAt(0, QColor(0x5b, 0x9c, 0xff));
    accent.setColorAt(1, QColor(0x8b, 0x5c, 0xf6));
    QPainterPath tilePath;
    tilePath.addRoundedRect(tile, 8, 8);
    p.fillPath(tilePath, accent);
    QPainterPath play;
    play.moveTo(tile.left() + 12.5, tile.top() + 9);
    play.lineTo(tile.left() + 23.5, tile.center().y());
    play.lineTo(tile.left() + 12.5, tile.bottom() - 9);
    play.closeSubpath();
    p.fillPath(play, QColor(0xf5, 0xf7, 0xfb));

    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(27);
    font.setWeight(QFont::Bold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    p.setFont(font);
    p.setPen(QColor(0xf1, 0xf4, 0xf9));
    p.drawText(QRectF(54, 0, 150, 56), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Velmora"));
    p.end();
    return image;
}


}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);  // fonts for the word mark
    return WriteEmbeddedPictures(argc, argv, "app/window_art.h",
                                 {{"PlaceholderPicture", Placeholder()}, {"LogoPicture", Logo()}});
}
