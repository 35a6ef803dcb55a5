/*
 * Sets up the main window as it is created: it fills the picture slot table, starts on page 1,
 * makes the program folder, then connects to the server and asks for the first list. A failed
 * connection ends the program before anything is sent.
 */
#include "app/main_window_startup.h"

#include "app/app_globals.h"
#include "app/app_settings.h"
#include "app/app_texts.h"
#include "app/server_link.h"
#include "text/text_ops.h"
#include "app/window_templates.h"
#include "platform/form/exit.h"
#include "platform/form/files.h"
#include "platform/form/make_path.h"
#include "platform/form/special_folder.h"
#include "platform/form/tcp_client.h"
#include "platform/form/windows.h"
#include "platform/kit/control_properties.h"
#include "shadow/shadow_attach.h"

void OnMainWindowCreated() {
    // PictureSlots is zero-based while the slot controls are numbered 1 to 12, so slot 1 lands at
    // index 0.
    for (int slot = 1; slot <= 12; ++slot) PictureSlots[slot - 1] = MainControl(SlotControl(slot));
    CurrentPage = 1;
    kit::exui_shedingduoxianchengjianrongjibie_qitamingling(1);
    SeedRandom();
    SetWindowShadow(form::WindowHandleOf(form::LoadedWindowId(MainWindowTemplate())), std::nullopt, 2);
    EnsureAppFolder();
    // This must come before the send below, because ConnectServer ends the program when the
    // connection fails.
    ConnectServer();
    form::TcpClientSend(MainControl(kClient), kRefreshRequest);
}

void EnsureAppFolder() {
    // The special folder ends with a separator already, so the text holds two in a row; both name one.
    const Text path = ConcatText(form::SpecialFolder(form::CSIDL_APPDATA), Text("\\Quillmar"));
    if (form::FileExists(path)) return;
    MakeSurePath(path);
}

int MakeSurePath(const Text& path) {
    // MakeSureDirectoryPathExists makes folders only up to the last separator, so one is appended
    // when it is missing; "C:\a\b" becomes "C:\a\b\" and b is made too.
    const Text folders = TextRight(path, 1) != "\\" ? ConcatText(path, Text("\\")) : path;
    return form::MakeSureDirectoryPathExists(folders);
}

void ConnectServer() {
    if (form::TcpClientConnect(MainControl(kClient), Settings().serverHost, Settings().serverPort) == 1) return;
    ShowServerConnectFailed();
    form::ExitProgram(0);
}
