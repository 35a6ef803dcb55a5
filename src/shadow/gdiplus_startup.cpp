/*
 * Starts the graphics library once per process, keeping its token as the started flag.
 */
#include "shadow/gdiplus_startup.h"

#include "platform/gfx/gdiplus.h"

std::uintptr_t GdiplusToken = 0;

void StartGdiplus() {
    // A failed start leaves 0, so the next call tries again.
    if (GdiplusToken != 0) return;
    gfx::GdiplusStartupInput input;
    input.GdiplusVersion = 1;
    input.DebugEventCallback = nullptr;
    input.SuppressBackgroundThread = 0;
    input.SuppressExternalCodecs = 0;
    gfx::GdiplusStartup(&GdiplusToken, &input, nullptr);
}

void InitGdiplusModule() { StartGdiplus(); }
