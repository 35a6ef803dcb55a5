#include "app/program_main.h"

#include "app/app_globals.h"
#include "app/window_templates.h"
#include "platform/form/exit.h"
#include "platform/form/startup.h"
#include "platform/form/windows.h"
#include "shadow/gdiplus_startup.h"
#include "shadow/shadow_art.h"

int ProgramMain() {
    form::StartFormRuntime();
    InitGlobals();
    form::RegisterExitRoutine(&FreeGlobals);
    InitGdiplusModule();
    form::LoadStartWindow(&MainWindowTemplate());
    form::RunMessageLoop();
    return 0;
}

void InitGlobals() {
    PictureSlots.fill(ControlRef{});
    ShadowArtSmall = new StreamImage();
    ShadowArtLarge = new StreamImage();
    ReplyFields = TextList{};
}

void FreeGlobals() {
    // PictureSlots owns nothing, and ListText stays: a list download or a page display may still be
    // running, and the process ends right after the exit routines without freeing anything else.
    ShadowArtSmall->Destroy();
    delete ShadowArtSmall;
    ShadowArtLarge->Destroy();
    delete ShadowArtLarge;
    TextList().items.swap(ReplyFields.items);
}
