#pragma once
// The two built-in shadow artworks: 100 x 100 PNGs with a black ring of 5 and 10 pixels, and the stream
// images that hold them decoded. The program creates both objects at start and destroys them at exit.
#include "base/text.h"
#include "shadow/stream_image.h"

extern StreamImage* ShadowArtSmall;
extern StreamImage* ShadowArtLarge;

extern const ByteBuffer ShadowArtSmallPng;
extern const ByteBuffer ShadowArtLargePng;
