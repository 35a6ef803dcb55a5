#include "shadow/shadow_art.h"

StreamImage* ShadowArtSmall = nullptr;
StreamImage* ShadowArtLarge = nullptr;

const ByteBuffer ShadowArtSmallPng;
const ByteBuffer ShadowArtLargePng;
