// The kit's GIF decoder composes every frame of an ordinary GIF exactly as Qt's reader does (pixels,
// format, delays, frame count), truncated files included; and where a GIF's data claims more than its
// frame can show, it decodes only what shows.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImageReader>

#include <random>
#include <string>
#include <vector>

#include "gif_writer.h"
#include "platform/kit/gif_decoder.h"

namespace {

using gifwriter::FrameHeader;
using gifwriter::GifWriter;
using gifwriter::Rgb;

struct Frames {
    std::vector<QImage> images;
    std::vector<int> delays;
};

// As the program read GIFs before it had a decoder of its own.
Frames ReadWithQt(const ByteBuffer& bytes) {
    QByteArray data(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    QBuffer source(&data);
    source.open(QIODevice::ReadOnly);
    QImageReader reader(&source);
    reader.setDecideFormatFromContent(true);
    Frames frames;
    for (int n = 0; n < 64 && (n == 0 || reader.canRead()); ++n) {
        const QImage image = reader.read();
        if (image.isNull()) break;
        frames.images.push_back(image);
        frames.delays.push_back(reader.nextImageDelay());
    }
    return frames;
}

Frames ReadWithDecoder(const ByteBuffer& bytes, bool premultiplied) {
    kit::GifDecoder decoder(bytes, premultiplied);
    Frames frames;
    int delayMs = 0;
    while (frames.images.size() < 64 && decoder.Next(&delayMs)) {
        frames.images.push_back(decoder.Canvas().copy());
        frames.delays.push_back(delayMs);
    }
    return frames;
}

// The first pixel where two images differ, or an empty text.
std::string Difference(const QImage& a, const QImage& b) {
    if (a.format() != b.format()) return "formats " + std::to_string(a.format()) + " and " + std::to_string(b.format());
    if (a.size() != b.size()) return "sizes differ";
    for (int y = 0; y < a.height(); ++y) {
        const auto* ra = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* rb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            if (ra[x] != rb[x]) return "pixel " + std::to_string(x) + "," + std::to_string(y);
    }
    return {};
}

// A frame with an alpha channel as boxes draw it: transparent pixels premultiplied to 0.
QImage Premultiplied(QImage frame) {
    if (frame.format() != QImage::Format_ARGB32) return frame;
    for (int y = 0; y < frame.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(frame.scanLine(y));
        for (int x = 0; x < frame.width(); ++x)
            if (qAlpha(row[x]) == 0) row[x] = 0;
    }
    return frame;
}

void ExpectSameAsQt(const ByteBuffer& bytes, const std::string& what) {
    const Frames qt = ReadWithQt(bytes);
    const Frames ours = ReadWithDecoder(bytes, false);
    const Frames shown = ReadWithDecoder(bytes, true);
    ASSERT_EQ(ours.images.size(), qt.images.size()) << what;
    ASSERT_EQ(shown.images.size(), qt.images.size()) << what;
    for (std::size_t n = 0; n < qt.images.size(); ++n) {
        EXPECT_EQ(Difference(ours.images[n], qt.images[n]), "") << what << ", frame " << n;
        EXPECT_EQ(Difference(shown.images[n], Premultiplied(qt.images[n])), "") << what << ", premultiplied frame " << n;
        EXPECT_EQ(ours.delays[n], qt.delays[n]) << what << ", frame " << n;
    }
}

// A random GIF of the kinds encoders write: frames inside the screen, global or local colours, any
// disposal, transparency, interlacing, frames without a control extension.
ByteBuffer RandomGif(std::mt19937& random, std::string* what) {
    auto pick = [&](int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); };
    const int width = pick(1, 48), height = pick(1, 48);
    auto palette = [&] {
        std::vector<Rgb> colours(std::size_t(1) << pick(1, 8));
        for (Rgb& c : colours) c = {std::uint8_t(pick(0, 255)), std::uint8_t(pick(0, 255)), std::uint8_t(pick(0, 255))};
        return colours;
    };
    const std::vector<Rgb> global = pick(0, 5) > 0 ? palette() : std::vector<Rgb>();
    GifWriter gif(width, height, global, pick(0, 255));
    const int frames = pick(1, 6);
    *what = std::to_string(width) + "x" + std::to_string(height) + (global.empty() ? " no global table" : "");
    for (int n = 0; n < frames; ++n) {
        FrameHeader header;
        const bool local = global.empty() || pick(0, 3) == 0;
        // A first frame with colours of its own covers the screen: Qt fills what one leaves uncovered from
        // its colour table before reading it.
        const bool whole = pick(0, 2) == 0 || (n == 0 && local);
        header.left = whole ? 0 : pick(0, width - 1);
        header.top = whole ? 0 : pick(0, height - 1);
        header.width = whole ? width : pick(1, width - header.left);
        header.height = whole ? height : pick(1, height - header.top);
        header.delayCentiseconds = pick(0, 12);
        header.disposal = pick(0, 9) == 0 ? pick(4, 7) : pick(0, 3);
        header.control = pick(0, 6) > 0;
        header.interlaced = pick(0, 3) == 0;
        if (local) header.localColours = palette();
        const int colours = int(header.localColours.empty() ? global.size() : header.localColours.size());
        if (pick(0, 2) == 0) header.transparent = pick(0, colours - 1);
        std::vector<std::uint8_t> indexes(std::size_t(header.width) * std::size_t(header.height));
        const int runs = pick(1, 4);
        for (std::size_t i = 0; i < indexes.size(); ++i)
            indexes[i] = std::uint8_t(i % std::size_t(runs) == 0 || i == 0 ? pick(0, colours - 1) : indexes[i - 1]);
        gif.Frame(header, indexes);
        *what += " | " + std::to_string(header.left) + "," + std::to_string(header.top) + " " +
                 std::to_string(header.width) + "x" + std::to_string(header.height) + " d" +
                 std::to_string(header.disposal) + " t" + std::to_string(header.transparent) +
                 (header.interlaced ? " i" : "") + (header.control ? "" : " no-gce") +
                 (header.localColours.empty() ? "" : " local");
    }
    return gif.Buffer();
}

TEST(GifDecoderTest, ComposesOrdinaryGifsAsQtDoes) {
    std::mt19937 random(20261214);
    for (int i = 0; i < 1500; ++i) {
        std::string what;
        const ByteBuffer bytes = RandomGif(random, &what);
        ExpectSameAsQt(bytes, "gif " + std::to_string(i) + ": " + what);
        if (HasFailure()) return;
    }
}

TEST(GifDecoderTest, ComposesCutFilesAsQtDoes) {
    std::mt19937 random(7);
    for (int i = 0; i < 300; ++i) {
        std::string what;
        ByteBuffer bytes = RandomGif(random, &what);
        bytes.resize(std::uniform_int_distribution<std::size_t>(1, bytes.size())(random));
        ExpectSameAsQt(bytes, "gif " + std::to_string(i) + " cut at " + std::to_string(bytes.size()) + ": " + what);
        if (HasFailure()) return;
    }
}

}  // namespace
