/*
 * Decodes a GIF byte buffer one frame at a time onto a single canvas the size of the logical
 * screen. On its first call Next reads the header and global table, then walks blocks: extensions
 * set disposal, delay and transparency for the frame that follows, and each image block disposes
 * of the previous frame, reads its own table and LZW-decodes straight onto the canvas through
 * Output and NextRow. Canvas and backing store are charged to memory_ before they are allocated,
 * and changed_ collects the area each call altered. A frame that breaks off still returns what it
 * drew, and nothing follows it.
 */
#include "platform/kit/gif_decoder.h"

#include <QImageIOHandler>

#include <algorithm>
#include <cstring>

#include "platform/kit/image_pool.h"

namespace kit {
namespace {

constexpr QRgb kTransparent = 0x00FFFFFF;  // what Qt draws for an index beyond the colour table
constexpr int kMaxCodes = 4096;

// Canvases up to this size come from, and go back to, the decoding thread's own spare images.
constexpr qint64 kPooledCanvasBytes = qint64(2) << 20;

// Reads a little-endian 16-bit value, the byte order of the sizes and positions read here.
int Le16(const std::uint8_t* p) { return p[0] | p[1] << 8; }

// As Qt's reader: sizes beyond this are refused before any allocation.
bool WithinSizeLimit(int width, int height) { return quint64(width) * quint64(height) < 16384ull * 16384ull; }

}  // namespace

bool GifDecoder::IsGif(const ByteBuffer& bytes) {
    return bytes.size() >= 6 &&
           (std::memcmp(bytes.data(), "GIF87a", 6) == 0 || std::memcmp(bytes.data(), "GIF89a", 6) == 0);
}

GifDecoder::GifDecoder(const ByteBuffer& bytes, bool premultiplied) : bytes_(bytes), premultiplied_(premultiplied) {}

// The canvas is handed to GiveImage when the decoder goes; after TakeCanvas it is already null.
GifDecoder::~GifDecoder() { GiveImage(std::move(canvas_)); }

// Gives the caller the canvas and ends decoding: ended_ makes each later Next return false, and
// the backing store is dropped as no later frame will restore from it.
QImage GifDecoder::TakeCanvas() {
    ended_ = true;
    QImage canvas = std::move(canvas_);
    canvas_ = QImage();
    backingStore_ = QImage();
    return canvas;
}

// changed_ is cleared on each call, so after Next it holds only what that call altered.
bool GifDecoder::Next(int* delayMs) {
    changed_ = QRect();
    if (ended_) return false;
    if (!started_) {
        started_ = true;
        if (!ReadScreen()) {
            ended_ = true;
            return false;
        }
    }
    // Extensions are read and the loop goes on; the first image block found is returned as a
    // frame, and position_ counts frames returned.
    while (at_ < bytes_.size()) {
        const std::uint8_t introducer = bytes_[at_++];
        if (introducer == 0x2C) {
            if (!ReadImage()) break;
            ++position_;
            *delayMs = delayMs_;
            return true;
        }
        if (introducer != 0x21 || !ReadExtension()) break;  // the trailer, or anything else, ends it
    }
    ended_ = true;
    return false;
}

bool GifDecoder::ReadScreen() {
    // The 13 bytes are the 6-byte signature and the 7-byte screen descriptor: width, height, a
    // flags byte and the background index at d[5].
    if (!IsGif(bytes_) || bytes_.size() < 13) return false;
    const std::uint8_t* d = bytes_.data() + 6;
    screenWidth_ = Le16(d);
    screenHeight_ = Le16(d + 2);
    globalTable_ = (d[4] & 0x80) != 0;
    // The low three flag bits give the table size as 2 << n: 0 gives 2 colours, 7 gives 256.
    // colourCount_ takes it even when there is no global table.
    globalCount_ = 2 << (d[4] & 7);
    background_ = globalTable_ ? d[5] : -1;
    colourCount_ = globalCount_;
    at_ = 13;
    if (globalTable_) {
        const std::size_t tableBytes = std::size_t(globalCount_) * 3;
        if (bytes_.size() - at_ < tableBytes) return false;
        for (int i = 0; i < globalCount_; ++i) {
            const std::uint8_t* c = bytes_.data() + at_ + std::size_t(i) * 3;
            global_[std::size_t(i)] = qRgb(c[0], c[1], c[2]);
        }
        // The slot one past the table holds kTransparent, so an index equal to the count still
        // reads a colour.
        global_[std::size_t(globalCount_)] = kTransparent;
        at_ += tableBytes;
    }
    return true;
}

bool GifDecoder::SkipSubBlocks() {
    while (at_ < bytes_.size()) {
        // Each sub-block is a length byte and that many bytes; a zero length ends the run, and
        // running out of bytes first fails.
        const std::size_t length = bytes_[at_++];
        if (length == 0) return true;
        if (bytes_.size() - at_ < length) return false;
        at_ += length;
    }
    return false;
}

bool GifDecoder::ReadExtension() {
    if (at_ >= bytes_.size()) return false;
    const std::uint8_t label = bytes_[at_++];
    if (label != 0xF9 && label != 0xFF) return SkipSubBlocks();
    // Its first block (of any length, 0 too), then sub-blocks.
    if (at_ >= bytes_.size()) return false;
    const std::size_t length = bytes_[at_];
    if (bytes_.size() - at_ - 1 < length) return false;
    if (label == 0xF9) {
        // byte(i) reads only inside the first block, 0 past its length, so a short block gives
        // zero flags, delay and index instead of reading what follows.
        auto byte = [&](std::size_t i) -> int { return i <= length ? bytes_[at_ + i] : 0; };
        // The previous frame's disposal runs before disposal_ is overwritten with the new method.
        DisposePrevious();
        const int method = (byte(1) >> 2) & 7;
        disposal_ = method <= kRestoreImage ? Disposal(method) : kNoDisposal;
        const int delay = length >= 3 ? byte(2) | byte(3) << 8 : 1;
        // Delays are in hundredths of a second; 0, 1 or a missing delay count as 10. Example:
        // delay 5 gives 50 ms, delay 1 gives 100 ms.
        delayMs_ = (delay < 2 ? 10 : delay) * 10;
        // The transparent index counts only when the low flag bit is set; -1 means none, and it
        // holds until the next such extension.
        transparent_ = (byte(1) & 1) ? byte(4) : -1;
    }
    at_ += 1 + length;
    return SkipSubBlocks();
}

bool GifDecoder::StartCanvas(int width, int height) {
    // The limit is checked before the sizes multiply into a byte count, and the bytes are charged
    // to memory_ before allocating, then given back if allocation fails.
    if (!WithinSizeLimit(width, height) || width <= 0 || height <= 0) return false;
    // The canvas gets an alpha channel only if a transparent index is known when it is made; later
    // frames draw into the same format.
    const QImage::Format format = transparent_ >= 0 ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    if (!memory_.Grow(qint64(width) * height * 4)) return false;
    // A small canvas is one this thread decoded into before, if it has one.
    if (qint64(width) * height * 4 <= kPooledCanvasBytes) {
        canvas_ = TakeImage(QSize(width, height), format);
    } else if (!QImageIOHandler::allocateImage(QSize(width, height), format, &canvas_)) {
        canvas_ = QImage();
    }
    if (canvas_.isNull()) {
        memory_.Release();
        return false;
    }
    // The canvas starts as all zero bytes.
    std::memset(canvas_.bits(), 0, static_cast<std::size_t>(canvas_.sizeInBytes()));
    return true;
}

bool GifDecoder::ReadImage() {
    if (bytes_.size() - at_ < 9) return false;
    const std::uint8_t* d = bytes_.data() + at_;
    at_ += 9;
    const int left = Le16(d), top = Le16(d + 2), width = Le16(d + 4), height = Le16(d + 6);
    const std::uint8_t flags = d[8];
    // A zero screen size is taken from the right and bottom edges of the frame that starts the
    // canvas.
    if (screenWidth_ <= 0) screenWidth_ = left + width;
    if (screenHeight_ <= 0) screenHeight_ = top + height;
    if (canvas_.isNull() && !StartCanvas(screenWidth_, screenHeight_)) return false;

    // Disposal must run before the new frame's edges replace the old ones, since DisposePrevious
    // reads them through FrameEdges.
    DisposePrevious();
    disposed_ = false;
    bits_ = canvas_.bits();
    bytesPerLine_ = canvas_.bytesPerLine();
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    // right_ and bottom_ are the last pixel inside both frame and screen, never below 0. Example:
    // screen 100 wide, left 90, width 20 gives right_ 99.
    right_ = std::max(0, std::min(left + width, screenWidth_) - 1);
    bottom_ = std::max(0, std::min(top + height, screenHeight_) - 1);
    useLocal_ = (flags & 0x80) != 0;
    // interlace_ holds the pass: 0 none, 1 and 2 step 8 rows, 3 steps 4, and 4, the last, steps 2.
    interlace_ = (flags & 0x40) ? 1 : 0;
    localCount_ = useLocal_ ? 2 << (flags & 7) : 0;
    if (useLocal_) {
        local_.fill(0);
        local_[std::size_t(localCount_)] = kTransparent;
        colourCount_ = localCount_;
    } else {
        colourCount_ = globalCount_;
    }
    // Counts the frame; the screen is filled only when the count reaches 0 and the frame leaves
    // part of it uncovered, with the transparent colour first, else the background colour, else
    // left as zeros.
    if (++frame_ == 0 && (left || top || width < screenWidth_ || height < screenHeight_)) {
        // A first frame that leaves part of the screen uncovered: the rest shows its background.
        if (transparent_ >= 0) {
            FillRect(0, 0, screenWidth_, screenHeight_, Colour(transparent_));
        } else if (background_ >= 0) {
            FillRect(0, 0, screenWidth_, screenHeight_, Colour(background_));
        }
    }
    // The area the frame covers is saved before it is drawn, so its disposal can put it back.
    if (disposal_ == kRestoreImage && !SaveBackingStore()) return false;
    if (useLocal_) {
        const std::size_t tableBytes = std::size_t(localCount_) * 3;
        if (bytes_.size() - at_ < tableBytes) return false;
        for (int i = 0; i < localCount_; ++i) {
            const std::uint8_t* c = bytes_.data() + at_ + std::size_t(i) * 3;
            local_[std::size_t(i)] = qRgb(c[0], c[1], c[2]);
        }
        at_ += tableBytes;
    }
    if (at_ >= bytes_.size()) return false;
    const int lzwSize = bytes_[at_++];
    if (lzwSize > 8) return false;  // no encoder writes more; such data decodes to nothing that shows

    // colours_ maps each byte index to its stored pixel once per frame, so Output writes without
    // table lookups; an index past the table maps to kTransparent.
    for (int i = 0; i < 256; ++i) colours_[std::size_t(i)] = Stored(Colour(i));
    // skipped_ is the index whose pixels are left unwritten so what lies below shows through; -1,
    // meaning every pixel is written, when the count is 0.
    skipped_ = frame_ == 0 ? -1 : transparent_;
    x_ = left;
    y_ = top;
    // A frame starting off-screen or empty draws nothing: DecodeData reads past its data without
    // decoding it.
    outOfBounds_ = left >= screenWidth_ || top >= screenHeight_ || width == 0 || height == 0;
    if (!outOfBounds_) changed_ |= QRect(QPoint(left_, top_), QPoint(right_, bottom_));

    bool sawData = false;
    const bool whole = DecodeData(lzwSize, &sawData);
    // A frame that breaks off shows what decoded, and the picture ends with it.
    if (!whole) ended_ = true;
    return whole || sawData;
}

bool GifDecoder::DecodeData(int lzwSize, bool* sawData) {
    // Codes below clear are literal bytes, clear resets the table, end stops the frame, and new
    // codes start at clear + 2. Example: lzwSize 2 gives clear 4, end 5, 3-bit codes and first
    // added code 6.
    const int clear = 1 << lzwSize, end = clear + 1;
    int codeSize = lzwSize + 1;
    int maxCodeSize = 2 * clear;
    int maxCode = clear + 2;
    for (int i = 0; i < clear; ++i) {
        suffix_[std::size_t(i)] = static_cast<std::uint16_t>(i);
        first_[std::size_t(i)] = static_cast<std::uint16_t>(i);
        length_[std::size_t(i)] = 1;
    }
    bool needFirst = true;
    int oldCode = 0;
    // Filled: no pixel of the frame is left to draw (or the end code came); the rest is passed over.
    bool filled = outOfBounds_;
    bool corrupt = false;
    std::uint32_t accum = 0;
    int bits = 0;
    const std::uint8_t* data = bytes_.data();
    for (;;) {
        if (at_ >= bytes_.size()) return false;
        const std::size_t length = data[at_++];
        // A zero-length block ends the data, which counts as whole unless a bad code was met.
        if (length == 0) return !corrupt;
        const std::size_t available = std::min(length, bytes_.size() - at_);
        if (available > 0) *sawData = true;
        // Once filled, the rest of the data is skipped block by block up to its terminator.
        if (filled) {
            at_ += available;
            if (available < length) return false;
            continue;
        }
        const std::uint8_t* block = data + at_;
        at_ += available;
        for (std::size_t i = 0; i < available && !filled; ++i) {
            // Bits are packed least significant first, so each byte goes above the bits still held
            // and codes come off the bottom.
            accum |= std::uint32_t(block[i]) << bits;
            bits += 8;
            while (bits >= codeSize) {
                const int code = static_cast<int>(accum & ((1u << codeSize) - 1));
                bits -= codeSize;
                accum >>= codeSize;
                if (code == clear) {
                    // A clear at the start or right after another clear leaves the sizes as they
                    // are, since nothing was added.
                    if (!needFirst) {
                        codeSize = lzwSize + 1;
                        maxCodeSize = 2 * clear;
                        maxCode = clear + 2;
                    }
                    needFirst = true;
                    continue;
                }
                if (code == end) {
                    filled = true;
                    break;
                }
                if (needFirst) {
                    if (code >= clear) {
                        corrupt = filled = true;
                        break;
                    }
                    oldCode = code;
                    needFirst = false;
                } else {
                    // A code may be at most the one about to be added, which stands for the
                    // previous string plus its own first character; once 4096 codes exist, not
                    // even that one.
                    if (code > maxCode || (code == maxCode && maxCode >= kMaxCodes)) {
                        corrupt = filled = true;
                        break;
                    }
                    // The string's first character: for the code not yet in the table, the last string's.
                    const int firstChar = first_[std::size_t(code == maxCode ? oldCode : code)];
                    // At 4096 codes the table stops growing and codes keep their width until a
                    // clear.
                    if (maxCode < kMaxCodes) {
                        const auto added = std::size_t(maxCode);
                        prefix_[added] = static_cast<std::uint16_t>(oldCode);
                        suffix_[added] = static_cast<std::uint16_t>(firstChar);
                        first_[added] = first_[std::size_t(oldCode)];
                        length_[added] = static_cast<std::uint16_t>(length_[std::size_t(oldCode)] + 1);
                        ++maxCode;
                        // Code width grows a bit when the next code no longer fits, up to 12 bits.
                        // Example: with lzwSize 2, adding code 7 makes maxCode 8, reaching
                        // maxCodeSize 8, so codes become 4 bits.
                        if (maxCode >= maxCodeSize && maxCodeSize < kMaxCodes) {
                            maxCodeSize *= 2;
                            ++codeSize;
                        }
                    }
                    oldCode = code;
                }
                // Output returns false once no row is left, which ends this frame's decoding.
                if (!Output(code)) {
                    filled = true;
                    break;
                }
            }
        }
        if (available < length) return false;
    }
}

bool GifDecoder::Output(int code) {
    // length_ gives each string's length, so it is spelled back to front through prefix_ straight
    // into its place in spelled_.
    const int length = length_[std::size_t(code)];
    const int rowEnd = left_ + width_;
    // Characters landing right of the canvas in this row are passed over without being spelled out.
    int from = x_ < screenWidth_ ? 0 : rowEnd - x_;
    if (from >= length) {
        x_ += length;
        if (x_ >= rowEnd) {
            x_ = left_;
            return NextRow();
        }
        return true;
    }
    // Spells characters from..length-1, walking the chain from the last.
    int c = code;
    // Only characters from..length-1 are stored, at their own indices, so spelled_ reads in order
    // from index from.
    for (int i = length - 1; i >= from; --i) {
        spelled_[std::size_t(i)] = static_cast<std::uint8_t>(suffix_[std::size_t(c)]);
        c = prefix_[std::size_t(c)];
    }
    x_ += from;
    if (x_ >= rowEnd) {
        x_ = left_;
        if (!NextRow()) return false;
    }
    // The string is written in runs ending at the frame's row end, each clipped to the screen
    // width. Example: frame 10 wide at left 0, x_ 8, a 5-character string writes 2 pixels, then 3
    // on the next row.
    for (int i = from; i < length;) {
        const int run = std::min(length - i, rowEnd - x_);
        const int shown = std::min(x_ + run, screenWidth_) - x_;
        if (shown > 0) {
            auto* line = reinterpret_cast<QRgb*>(bits_ + qptrdiff(y_) * bytesPerLine_) + x_;
            const std::uint8_t* s = spelled_.data() + i;
            if (skipped_ < 0) {
                for (int k = 0; k < shown; ++k) line[k] = colours_[s[k]];
            } else {
                for (int k = 0; k < shown; ++k)
                    if (s[k] != skipped_) line[k] = colours_[s[k]];
            }
        }
        x_ += run;
        i += run;
        if (x_ >= rowEnd) {
            x_ = left_;
            if (!NextRow()) return false;
        }
    }
    return true;
}

void GifDecoder::DuplicateRow(int rows) {
    // While an interlaced frame fills in, its rows stand in for the rows below them, unless it has a
    // transparent colour.
    const int count = right_ - left_ + 1;
    // count is the frame's width clipped to the screen; with none left there is nothing to copy.
    if (transparent_ >= 0 || count <= 0) return;
    const uchar* from = bits_ + qptrdiff(y_) * bytesPerLine_ + qptrdiff(left_) * 4;
    for (int i = 1; i <= rows; ++i)
        std::memcpy(bits_ + qptrdiff(y_ + i) * bytesPerLine_ + qptrdiff(left_) * 4, from, std::size_t(count) * 4);
}

bool GifDecoder::NextRow() {
    switch (interlace_) {
        case 0:
            ++y_;
            break;
        case 1:
            // Pass 1 writes every eighth row from the top of the frame and copies each into up to
            // 7 rows below it, clipped at bottom_.
            DuplicateRow(std::min(7, bottom_ - y_));
            y_ += 8;
            if (y_ > bottom_) {
                interlace_ = 2;
                y_ = top_ + 4;
                if (y_ > bottom_) {
                    y_ = top_ + 2;
                    if (y_ > bottom_) {
                        interlace_ = 0;
                        y_ = top_ + 1;
                    }
                }
            }
            break;
        case 2:
            DuplicateRow(std::min(3, bottom_ - y_));
            y_ += 8;
            if (y_ > bottom_) {
                interlace_ = 3;
                y_ = top_ + 2;
                if (y_ > bottom_) y_ = top_ + 1;
            }
            break;
        case 3:
            DuplicateRow(std::min(1, bottom_ - y_));
            y_ += 4;
            if (y_ > bottom_) {
                interlace_ = 4;
                y_ = top_ + 1;
            }
            break;
        default:
            y_ += 2;
            break;
    }
    // The frame is filled once its last row is passed and no pass of its interlacing comes back up.
    if (y_ >= screenHeight_) return false;
    return !((interlace_ == 0 || interlace_ == 4) && y_ > bottom_);
}

QRgb GifDecoder::Colour(int index) const {
    // An index equal to colourCount_ reads the slot past the table holding kTransparent; above it
    // is kTransparent directly. With no table at all the colour is 0.
    if (index > colourCount_) return kTransparent;
    QRgb colour = 0;
    if (useLocal_) {
        colour = local_[std::size_t(index)];
    } else if (globalTable_) {
        colour = global_[std::size_t(index)];
    }
    // The transparent index keeps its RGB but loses its alpha.
    return index == transparent_ ? colour & kTransparent : colour;
}

QRgb GifDecoder::Stored(QRgb pixel) const {
    // In premultiplied output a fully transparent ARGB32 pixel is stored as 0, the only
    // premultiplied value with alpha 0.
    return premultiplied_ && qAlpha(pixel) == 0 && canvas_.format() == QImage::Format_ARGB32 ? 0 : pixel;
}

void GifDecoder::FillRect(int left, int top, int width, int height, QRgb colour) {
    if (width <= 0 || height <= 0) return;
    colour = Stored(colour);
    for (int j = 0; j < height; ++j) {
        auto* line = reinterpret_cast<QRgb*>(canvas_.scanLine(top + j)) + left;
        std::fill(line, line + width, colour);
    }
    changed_ |= QRect(left, top, width, height);
}

GifDecoder::Edges GifDecoder::FrameEdges() const {
    // Clamps the frame's corners to the screen's last pixel.
    return {std::min(screenWidth_ - 1, left_), std::min(screenHeight_ - 1, top_), std::min(screenWidth_ - 1, right_),
            std::min(screenHeight_ - 1, bottom_)};
}

void GifDecoder::DisposePrevious() {
    // disposed_ makes disposal run once per frame, whether the next extension or the next image
    // calls it first.
    if (disposed_) return;
    const auto [l, t, r, b] = FrameEdges();
    switch (disposal_) {
        case kNoDisposal:
        case kDoNotChange:
            break;
        case kRestoreBackground:
            if (transparent_ >= 0) {
                FillRect(l, t, r - l + 1, b - t + 1, kTransparent);
            } else if (background_ >= 0) {
                FillRect(l, t, r - l + 1, b - t + 1, Colour(background_));
            } else {
                // With neither transparency nor a background index, the area takes the canvas's
                // top-left pixel.
                FillRect(l, t, r - l + 1, b - t + 1, reinterpret_cast<const QRgb*>(canvas_.constBits())[0]);
            }
            break;
        case kRestoreImage:
            // Restores only once a frame has started and the backing store is at least the frame's
            // size.
            if (frame_ >= 0 && r >= l && backingStore_.width() >= r - l + 1 && backingStore_.height() >= b - t + 1) {
                for (int line = t; line <= b; ++line)
                    std::memcpy(canvas_.scanLine(line) + qptrdiff(l) * 4, backingStore_.constScanLine(line - t),
                                std::size_t(r - l + 1) * 4);
                changed_ |= QRect(QPoint(l, t), QPoint(r, b));
            }
            break;
    }
    disposal_ = kNoDisposal;
    disposed_ = true;
}

bool GifDecoder::SaveBackingStore() {
    const auto [l, t, r, b] = FrameEdges();
    const int w = r - l + 1;
    const int h = b - t + 1;
    // The backing store only grows, to the larger size in each direction, and only the growth is
    // charged. Example: store 10x20, frame 30x5: new size 30x20, charged 2400 - 800 = 1600 bytes.
    if (backingStore_.width() < w || backingStore_.height() < h) {
        if (!WithinSizeLimit(w, h)) return false;
        const QSize size(std::max(backingStore_.width(), w), std::max(backingStore_.height(), h));
        if (size.isEmpty()) return false;
        const qint64 grown = qint64(size.width()) * size.height() * 4 -
                             qint64(backingStore_.width()) * backingStore_.height() * 4;
        if (!memory_.Grow(grown)) return false;
        if (!QImageIOHandler::allocateImage(size, QImage::Format_RGB32, &backingStore_)) return false;
        std::memset(backingStore_.bits(), 0, static_cast<std::size_t>(backingStore_.sizeInBytes()));
    }
    for (int line = 0; line < h; ++line)
        std::memcpy(backingStore_.scanLine(line), canvas_.constScanLine(t + line) + qptrdiff(l) * 4,
                    std::size_t(w) * 4);
    return true;
}

}  // namespace kit
