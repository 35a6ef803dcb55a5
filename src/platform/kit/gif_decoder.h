#pragma once
// A GIF's frames composed one after the other on one canvas that the decoder keeps and reuses, pixel for
// pixel as Qt's GIF reader composes them: the logical screen is the canvas (the first frame's right and
// bottom edges where the screen says 0), 32-bit RGB or, when the first frame has a transparent colour,
// ARGB; frames are clipped to the canvas; disposal, transparency and interlacing work as there.
//
// The work is bounded by what a frame can show, not by what its data holds. A frame's data is decoded
// only until its last visible row is filled; what follows is passed over block by block without being
// decoded (where Qt would go on drawing data that overruns a frame into the rows below it, this decoder
// stops, as browsers do). Runs of pixels beyond the canvas's right edge are passed over by their length.
// A frame whose data breaks off or is corrupt shows what decoded, and the picture ends with it.
//
// The canvas and backing store are held from the decoding budget (decode_memory.h). One thread at a time.
#include <QImage>
#include <QRect>

#include <array>
#include <cstdint>

#include "base/text.h"
#include "platform/kit/decode_memory.h"

namespace kit {

class GifDecoder {
public:
    // Whether the bytes are a GIF (by their signature).
    static bool IsGif(const ByteBuffer& bytes);

    // The bytes must stay as they are for the decoder's life. Premultiplied: a canvas with an alpha
    // channel keeps its transparent pixels as 0, the form a box draws frames in; Qt's reader keeps their
    // colour bits, which no box ever shows.
    GifDecoder(const ByteBuffer& bytes, bool premultiplied);
    ~GifDecoder();
    GifDecoder(const GifDecoder&) = delete;
    GifDecoder& operator=(const GifDecoder&) = delete;

    // Composes the next frame on the canvas and gives its delay in milliseconds; false at the end of the
    // picture, when the canvas cannot be had, or after a frame that broke off.
    bool Next(int* delayMs);
    // The frame composed last. It shares the decoder's pixels: a copy kept past the next Next costs a
    // copy of the whole canvas then.
    const QImage& Canvas() const { return canvas_; }
    // Hands the canvas over; the decoder ends. Its memory stays counted until the decoder goes.
    QImage TakeCanvas();
    // Where the last Next may have changed the canvas.
    QRect Changed() const { return changed_; }
    // Frames composed so far.
    int Position() const { return position_; }

private:
    enum Disposal { kNoDisposal, kDoNotChange, kRestoreBackground, kRestoreImage };

    bool ReadScreen();
    bool ReadExtension();
    // An image: descriptor, colour table, data. False when no frame comes of it.
    bool ReadImage();
    bool StartCanvas(int width, int height);
    // The frame's edges as disposing of it and saving what it covers take them, all within the screen.
    struct Edges {
        int left, top, right, bottom;
    };
    Edges FrameEdges() const;
    void DisposePrevious();
    void FillRect(int left, int top, int width, int height, QRgb colour);
    bool SaveBackingStore();
    QRgb Colour(int index) const;
    // A pixel as the canvas keeps it.
    QRgb Stored(QRgb pixel) const;
    // Skips data sub-blocks up to and including their terminator; false when the bytes end first.
    bool SkipSubBlocks();
    // Decodes the image data; false when it broke off or is corrupt.
    bool DecodeData(int lzwSize, bool* sawData);
    // Draws the string of a code where the frame stands and moves on; false once the frame is filled.
    bool Output(int code);
    // Moves to the next row as Qt does; false once no row of the frame is left to fill.
    bool NextRow();
    void DuplicateRow(int rows);

    const ByteBuffer& bytes_;
    const bool premultiplied_;
    std::size_t at_ = 0;
    bool started_ = false;
    bool ended_ = false;

    MemoryLease memory_;
    QImage canvas_;
    uchar* bits_ = nullptr;  // the canvas's pixels while a frame is composed
    qsizetype bytesPerLine_ = 0;
    QImage backingStore_;
    QRect changed_;
    int position_ = 0;
    int delayMs_ = 100;

    // The logical screen and the colour tables.
    int screenWidth_ = 0, screenHeight_ = 0;
    bool globalTable_ = false;
    int globalCount_ = 0;
    std::array<QRgb, 257> global_{};
    std::array<QRgb, 257> local_{};
    int localCount_ = 0;
    bool useLocal_ = false;
    int colourCount_ = 0;
    int background_ = -1;
    int transparent_ = -1;
    Disposal disposal_ = kNoDisposal;
    bool disposed_ = true;
    int frame_ = -1;

    // The frame being decoded.
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0, right_ = 0, bottom_ = 0;
    int interlace_ = 0;
    int x_ = 0, y_ = 0;
    bool outOfBounds_ = false;
    std::array<QRgb, 256> colours_{};  // each index's pixel in this frame
    int skipped_ = -1;                 // the index not drawn (the transparent one after frame 0)

    // The code table: each string's last character, the code of the rest, its first character and length.
    std::array<std::uint16_t, 4096> suffix_{};
    std::array<std::uint16_t, 4096> prefix_{};
    std::array<std::uint16_t, 4096> first_{};
    std::array<std::uint16_t, 4097> length_{};
    std::array<std::uint8_t, 4097> spelled_{};
};

}  // namespace kit
