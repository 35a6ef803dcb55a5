// Picture bytes loaded into a stream image, measured, copied and released.
#include "fuzz_input.h"
#include "quiet_noise.h"
#include "shadow/gdiplus_startup.h"
#include "shadow/stream_image.h"

// Decoder complaints about broken bytes are dropped before the graphics start-up, once per
// process, so the log holds only findings.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    quietnoise::DropKnownNoise();
    StartGdiplus();
    return 0;
}

// Only a load that returns 1 is measured and copied; both size readings and the copy must agree,
// and the image is destroyed whether or not the load took.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    StreamImage image;
    if (image.LoadFromBytes(ByteBuffer(data, data + size)) == 1) {
        std::int32_t width = 0, height = 0;
        image.QuerySize(&width, &height);
        FUZZ_CHECK(width == image.GetWidth() && height == image.GetHeight());
        StreamImage* copy = image.Copy();
        FUZZ_CHECK(copy->GetWidth() == width && copy->GetHeight() == height);
        copy->Destroy();
        delete copy;
    }
    image.Destroy();
    return 0;
}
