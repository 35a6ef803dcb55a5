#include "app/server_link.h"

#include "app/app_globals.h"
#include "app/app_texts.h"
#include "app/list_download.h"
#include "app/page_display.h"
#include "text/text_ops.h"
#include "app/window_templates.h"
#include "platform/form/message_box.h"
#include "platform/form/tcp_client.h"
#include "platform/form/windows.h"
#include "platform/kit/control_properties.h"

namespace {

// Each upload answer's box runs its own loop, in which the next chunk is handled; boxes beyond this many
// would stack without end when a server keeps sending upload answers.
constexpr int kMostUploadBoxes = 8;
int openUploadBoxes = 0;  // UI thread only

// Sends a request on 客户1. One that does not reach the server (it has closed the connection, or the send
// failed) is said once; nothing reconnects.
void SendRequest(const Text& request) {
    if (form::TcpClientSend(MainControl(kClient), request) == 0) ShowServerConnectFailed();
}

}  // namespace

void OnServerData() {
    const Text text = ToText(form::TcpClientData(MainControl(kClient)));  // up to the first NUL
    ReplyFields = SplitText(text, Text("----"));
    // A chunk with no field (empty, or NUL first) is ignored.
    if (ListCount(ReplyFields) < 1) return;
    const Text kind = ListItem(ReplyFields, 1);
    if (CompareText(kind, kDataAnswer) == 0) {
        RequestListDownload();
    } else if (CompareText(kind, kUploadAnswer) == 0) {
        // The box keeps its own copy: a chunk handled while it is open replaces ReplyFields. An answer
        // without a second field shows an empty message; one that arrives while the most boxes are open
        // shows none.
        if (openUploadBoxes >= kMostUploadBoxes) return;
        const Text message = ListCount(ReplyFields) >= 2 ? ListItem(ReplyFields, 2) : Text();
        ++openUploadBoxes;
        form::ShowMessageBox(message, form::MB_OK, std::nullopt, std::nullopt);
        --openUploadBoxes;
    }
}

void OnRefreshClick() {
    // The page on show stays whole until the new list's page 1 replaces it, after the data answer.
    BeginPagingChangeKeepingThePage();
    CurrentPage = 1;
    kit::SetLabelCaption(MainControl(kPageLabel), "1");
    // Page 1 has no page before it; the paging buttons take their first states again.
    kit::SetButtonDisabled(MainControl(kPrevPageButton), true);
    kit::SetButtonDisabled(MainControl(kNextPageButton), false);
    EndPagingChange();
    SendRequest(kRefreshRequest);
}

void OnUploadClick() { form::LoadModalDialog(UploadWindowTemplate()); }

void OnUploadSendClick() {
    const Text address = kit::EditContent(UploadControl(kAddressEdit));
    SendRequest(ConcatText(Text(kUploadRequestHead), address));
    form::DestroyWindowLater(form::LoadedWindowId(UploadWindowTemplate()));
}

void ShowServerConnectFailed() {
    form::ShowMessageBox(kServerConnectFailed, form::MB_OK | form::MB_ICONERROR, std::nullopt, std::nullopt);
}
