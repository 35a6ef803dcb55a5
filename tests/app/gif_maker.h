#pragma once
// GIFs of solid frames, written fast however large or many they are: each frame is one colour of a
// four-colour table, placed anywhere on (or off) the logical screen, and compressed as a real encoder
// would, so a frame of 8000 × 8000 takes a few kilobytes and a million frames of 1 × 1 take 23 bytes each.
// A frame may also be given as its LZW codes, for data that claims more than its frame holds.
#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "gif_writer.h"

namespace gifmaker {

struct SolidFrame {
    int left = 0, top = 0, width = 1, height = 1;
    int colour = 0;  // 0 … 3
    int delayCentiseconds = 4;
};

class GifMaker {
public:
    // The logical screen, looping forever.
    GifMaker(int screenWidth, int screenHeight);

    // Appends the frame `times` times over.
    GifMaker& Add(const SolidFrame& frame, std::size_t times = 1);
    // Appends n frames of the whole screen, colours 0, 1, 2, 3, 0, … starting at `firstColour`.
    GifMaker& AddCycle(int n, int firstColour = 0, int delayCentiseconds = 4);
    // Appends a frame in the frame's place whose data is these codes (minimum code size 2: colours 0 … 3,
    // clear 4, end 5); its colour is not used.
    GifMaker& AddCodes(const SolidFrame& frame, const std::vector<int>& codes);

    // The file so far, ended by the trailer.
    std::string Bytes() const { return gif_.Bytes(); }
    // Where the data of the frame numbered `frame` (0 …) begins, to cut a file in the middle of it.
    std::size_t FrameDataOffset(std::size_t frame) const { return gif_.FrameDataOffset(frame); }

private:
    const std::string& Compressed(long long pixels, int colour);

    gifwriter::GifWriter gif_;
    std::map<std::pair<long long, int>, std::string> compressed_;
};

// Codes that fill a frame with colour 0 as fast as LZW can: 0, 6, 7, … 4095, each a run one longer than
// the last, then 4095 again and again, `count` codes in all (about 8 × 10^8 pixels in 300 KB).
std::vector<int> OverrunningCodes(std::size_t count);

}  // namespace gifmaker
