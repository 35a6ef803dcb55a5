#pragma once
// Animated GIFs for the benchmarks, LZW-compressed as real encoders write them: every frame covers the
// whole picture (a drifting gradient with a moving block and some grain), 40 ms a frame, looping.
#include <string>

namespace benchkit {

// A GIF of the given size and frame count; seed varies the picture, so twelve seeds give twelve files.
std::string AnimatedGif(int width, int height, int frames, int seed);

}  // namespace benchkit
