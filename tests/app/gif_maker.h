#pragma once
// GIFs of solid frames, written fast however large or many they are: each frame is one colour of a
// four-colour table, placed anywhere on (or off) the logical screen, and compressed as a real encoder
// would, so a frame of 8000 × 8000 takes a few kilobytes and a million frames of 1 × 1 take 23 bytes each.
#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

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

    // The file so far, ended by the trailer.
    std::string Bytes() const { return bytes_ + '\x3B'; }
    // Where the data of the frame numbered `frame` (0 …) begins, to cut a file in the middle of it.
    std::size_t FrameDataOffset(std::size_t frame) const;

private:
    const std::string& Compressed(long long pixels, int colour);

    int width_, height_;
    std::string bytes_;
    std::vector<std::size_t> frameData_;
    std::map<std::pair<long long, int>, std::string> compressed_;
};

}  // namespace gifmaker
