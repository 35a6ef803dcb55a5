#include "shadow/shadow_art.h"

// The program creates both at start; the buffers are generated from assets/.
StreamImage* ShadowArtSmall = nullptr;
StreamImage* ShadowArtLarge = nullptr;
