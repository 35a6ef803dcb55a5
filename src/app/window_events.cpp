/*
 * Handles presses in the main window. Each slot handler copies its grid box's picture into the
 * preview box. The frame handler sends the main window a system move command.
 */
#include "app/window_events.h"

#include "app/window_templates.h"
#include "platform/form/windows.h"
#include "platform/kit/control_properties.h"
#include "platform/wm/wm.h"

template <int n>
void OnSlotPress() {
    kit::CopyPicture(MainControl(SlotControl(n)), MainControl(kPreviewBox));
}

// Explicit instantiations for slots 1 to 12, because the header only declares the template.
template void OnSlotPress<1>();
template void OnSlotPress<2>();
template void OnSlotPress<3>();
template void OnSlotPress<4>();
template void OnSlotPress<5>();
template void OnSlotPress<6>();
template void OnSlotPress<7>();
template void OnSlotPress<8>();
template void OnSlotPress<9>();
template void OnSlotPress<10>();
template void OnSlotPress<11>();
template void OnSlotPress<12>();

void OnFramePress() {
    const WindowHandle main = form::WindowHandleOf(form::LoadedWindowId(MainWindowTemplate()));
    wm::SendMessageA(main, wm::WM_SYSCOMMAND, wm::SC_MOVE | wm::HTCAPTION, 0);
}
