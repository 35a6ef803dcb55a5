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
    // Parallel vectors: delays[n] belongs to images[n].
    std::vector<QImage> images;
    std::vector<int> delays;
};

// As the program read GIFs before it had a decoder of its own.
Frames ReadWithQt(const ByteBuffer& bytes) {
    QByteArray data(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    QBuffer source(&data);
    source.open(QIODevice::ReadOnly);
    QImageReader reader(&source);
    // The format is detected from the bytes alone, since the buffer has no file name.
    reader.setDecideFormatFromContent(true);
    Frames frames;
    // The first read is always attempted, then only while canRead(); the cap of 64 matches
    // ReadWithDecoder, so frame counts compare.
    for (int n = 0; n < 64 && (n == 0 || reader.canRead()); ++n) {
        const QImage image = reader.read();
        // A null image ends reading, which is where a cut file stops.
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
        // copy() gives each stored frame its own pixels, so composing later frames on the canvas
        // cannot change earlier ones.
        frames.images.push_back(decoder.Canvas().copy());
        frames.delays.push_back(delayMs);
    }
    return frames;
}

// The first pixel where two images differ, or an empty text.
std::string Difference(const QImage& a, const QImage& b) {
    // Checks run in order: format, then size, then pixels row by row, so the first differing x,y
    // is reported.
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
    // Only ARGB32 frames change; every pixel with alpha 0 becomes 0, so 0x00FF0000 becomes
    // 0x00000000.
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
    // ASSERT rather than EXPECT, because the loop below indexes all three vectors by qt's size.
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
    // Both bounds are inclusive, so pick(0, 3) returns 0, 1, 2 or 3.
    auto pick = [&](int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); };
    const int width = pick(1, 48), height = pick(1, 48);
    auto palette = [&] {
        // Table sizes are powers of two from 2 to 256.
        std::vector<Rgb> colours(std::size_t(1) << pick(1, 8));
        for (Rgb& c : colours) c = {std::uint8_t(pick(0, 255)), std::uint8_t(pick(0, 255)), std::uint8_t(pick(0, 255))};
        return colours;
    };
    // About five GIFs in six get a global table.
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
        // The frame always fits the screen; for example, with width 10 and left 7, the frame width
        // is picked from 1 to 3.
        header.left = whole ? 0 : pick(0, width - 1);
        header.top = whole ? 0 : pick(0, height - 1);
        header.width = whole ? width : pick(1, width - header.left);
        header.height = whole ? height : pick(1, height - header.top);
        header.delayCentiseconds = pick(0, 12);
        // About one frame in ten gets a disposal from 4 to 7, and the rest get 0 to 3.
        header.disposal = pick(0, 9) == 0 ? pick(4, 7) : pick(0, 3);
        header.control = pick(0, 6) > 0;
        header.interlaced = pick(0, 3) == 0;
        if (local) header.localColours = palette();
        // When the global table is empty, local is forced true, so colours is at least 2 and
        // pick(0, colours - 1) has a valid range.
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
    // A fixed seed makes every run generate the same GIFs, so a failing GIF can be rebuilt from
    // its number and description.
    std::mt19937 random(20261214);
    for (int i = 0; i < 600; ++i) {
        std::string what;
        const ByteBuffer bytes = RandomGif(random, &what);
        ExpectSameAsQt(bytes, "gif " + std::to_string(i) + ": " + what);
        // Stops at the first failing GIF so one fault does not report hundreds of times.
        if (HasFailure()) return;
    }
}

TEST(GifDecoderTest, ComposesCutFilesAsQtDoes) {
    std::mt19937 random(7);
    for (int i = 0; i < 150; ++i) {
        std::string what;
        ByteBuffer bytes = RandomGif(random, &what);
        // The cut keeps between 1 byte and the whole file.
        bytes.resize(std::uniform_int_distribution<std::size_t>(1, bytes.size())(random));
        ExpectSameAsQt(bytes, "gif " + std::to_string(i) + " cut at " + std::to_string(bytes.size()) + ": " + what);
        if (HasFailure()) return;
    }
}

// Codes that fill a frame with colour 0 as fast as LZW can: 0, 6, 7, … 4095, then 4095 again and again.
std::vector<int> Overrunning(std::size_t count) {
    // With a minimum code size of 2, 4 is the clear code and 6 onward are new table entries; code
    // 6+j yields j+2 zeros, up to 4091 zeros at 4095.
    std::vector<int> codes{4, 0};
    for (int code = 6; code <= 4095 && codes.size() < count; ++code) codes.push_back(code);
    // Pads with 4095, each expanding to 4091 zeros once the table is full; 200,000 codes give
    // about 8 × 10^8 pixels.
    codes.resize(std::max(codes.size(), count), 4095);
    return codes;
}

// Indexes 0 to 3 are red, blue, green and white, matching the colours the tests expect.
const std::vector<Rgb> kFour = {{255, 0, 0}, {0, 0, 255}, {0, 255, 0}, {255, 255, 255}};

TEST(GifDecoderTest, DataBeyondAFramesLastRowIsNotDrawn) {
    // A 10 × 10 frame on a 40 × 40 screen whose data goes on for 8 × 10^8 pixels: Qt draws what overruns
    // into the rows below the frame; the decoder stops at its last row, and what follows still decodes.
    for (const bool interlaced : {false, true}) {
        SCOPED_TRACE(interlaced ? "interlaced" : "not interlaced");
        FrameHeader frame;
        frame.left = 5;
        frame.top = 5;
        frame.width = 10;
        frame.height = 10;
        frame.interlaced = interlaced;
        FrameHeader next = frame;
        next.left = 20;
        next.interlaced = false;
        const ByteBuffer bytes = GifWriter(40, 40, kFour, 1)
                                     .FrameCodes(frame, 2, Overrunning(200'000))
                                     .Frame(next, std::vector<std::uint8_t>(100, 2))
                                     .Buffer();
        const Frames frames = ReadWithDecoder(bytes, false);
        // Two frames are expected: the overrun must not swallow the frame written after it.
        ASSERT_EQ(frames.images.size(), 2u);
        for (const QImage& image : frames.images) {
            EXPECT_EQ(image.pixel(5, 5), qRgb(255, 0, 0));
            EXPECT_EQ(image.pixel(14, 14), qRgb(255, 0, 0));
            // The frame spans rows 5 to 14, so row 15 and row 39 must keep the blue the test
            // expects where nothing was drawn.
            EXPECT_EQ(image.pixel(5, 15), qRgb(0, 0, 255)) << "drawn below the frame";
            EXPECT_EQ(image.pixel(14, 39), qRgb(0, 0, 255)) << "drawn below the frame";
        }
        // The second frame covers x 20 to 29 and y 5 to 14 with index 2, so 25,10 is green.
        EXPECT_EQ(frames.images[1].pixel(25, 10), qRgb(0, 255, 0));
    }
}

TEST(GifDecoderTest, FramesLargerThanTheScreenShowAsQtClipsThem) {
    std::mt19937 random(11);
    auto noise = [&](int width, int height) {
        std::vector<std::uint8_t> indexes(std::size_t(width) * std::size_t(height));
        for (auto& index : indexes) index = std::uint8_t(random() % 4);
        return indexes;
    };
    const struct {
        const char* what;
        int left, top, width, height;
        bool interlaced;
    } cases[] = {
        {"taller and wider", 0, 0, 300, 200, false},
        {"wide, across the right edge", 3, 2, 5000, 3, false},
        {"tall, across the bottom edge", 5, 4, 3, 500, false},
        {"interlaced, across the corner", 10, 10, 60, 70, true},
    };
    for (const auto& c : cases) {
        FrameHeader frame;
        frame.left = c.left;
        frame.top = c.top;
        frame.width = c.width;
        frame.height = c.height;
        frame.interlaced = c.interlaced;
        FrameHeader second = frame;
        // The second frame uses disposal 2, and the third uses a default header and covers the
        // whole 20×16 screen, so clipping is also checked through disposal and a later frame.
        second.disposal = 2;
        const ByteBuffer bytes = GifWriter(20, 16, kFour, 3)
                                     .Frame(frame, noise(c.width, c.height))
                                     .Frame(second, noise(c.width, c.height))
                                     .Frame({}, noise(20, 16))
                                     .Buffer();
        ExpectSameAsQt(bytes, c.what);
    }
}

TEST(GifDecoderTest, CorruptDataShowsWhatDecodedAndEndsThePicture) {
    FrameHeader whole;
    // Two rows of colour 1, then a code the table does not hold yet.
    std::vector<int> codes{4};
    for (int i = 0; i < 16; ++i) codes.push_back(1);
    codes.push_back(30);
    const ByteBuffer bytes = GifWriter(8, 8, kFour, 3)
                                 .Frame(whole, std::vector<std::uint8_t>(64, 2))
                                 .FrameCodes(whole, 2, codes)
                                 .Frame(whole, std::vector<std::uint8_t>(64, 0))
                                 .Buffer();
    const Frames frames = ReadWithDecoder(bytes, false);
    // The frame after the corrupt one is not returned, because corrupt data ends the picture.
    ASSERT_EQ(frames.images.size(), 2u);
    EXPECT_EQ(frames.images[1].pixel(7, 1), qRgb(0, 0, 255));
    // Row 2 was never decoded in the second frame, so it keeps the green of the first frame.
    EXPECT_EQ(frames.images[1].pixel(0, 2), qRgb(0, 255, 0));
}

}  // namespace
