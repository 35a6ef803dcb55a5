#pragma once
// The web access subsystem's own code page 936 texts.
#include "base/cp936_text.h"

#define WEB_TEXTS(X) \
    X(kQuoteMarker, "#\xD2\xFD\xBA\xC5", "#引号")

WEB_TEXTS(VELMORA_DEFINE_CP936_TEXT)
