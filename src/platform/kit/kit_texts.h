/*
 * Lists the kit's texts once, each with a name, its code page 936 bytes and a readable form, and
 * defines each.
 */
#pragma once
// The kit's own code page 936 texts.
#include "base/cp936_text.h"

#define KIT_TEXTS(X) \
    X(kKitFaceYaHei, "\xCE\xA2\xC8\xED\xD1\xC5\xBA\xDA", "微软雅黑") \
    X(kKitFaceSimSun, "\xCB\xCE\xCC\xE5", "宋体") \
    X(kKitDefaultFrameCaption, "EX_UI\xB4\xB0\xBF\xDA----------EX_UI-20170216\xB0\xE6", "EX_UI窗口----------EX_UI-20170216版")

KIT_TEXTS(VELMORA_DEFINE_CP936_TEXT)
