#include "app/server_link.h"

#include "app/app_globals.h"
#include "app/app_texts.h"
#include "app/list_download.h"
#include "text/text_ops.h"
#include "app/window_templates.h"
#include "platform/form/message_box.h"
#include "platform/form/tcp_client.h"
#include "platform/form/threads.h"
#include "platform/form/windows.h"
#include "platform/kit/control_properties.h"

void OnServerData() {
    const Text text = ToText(form::TcpClientData(MainControl(kClient)));  // up to the first NUL
    ReplyFields = SplitText(text, Text("----"));
    // A chunk with no field (empty, or NUL first) is ignored.
    if (ListCount(ReplyFields) < 1) return;
    const Text kind = ListItem(ReplyFields, 1);
    if (CompareText(kind, kDataAnswer) == 0) {
        form::StartThread(&DownloadListThread);
    } else if (CompareText(kind, kUploadAnswer) == 0) {
        // The box keeps its own copy: a chunk handled while it is open replaces ReplyFields. An answer
        // without a second field shows an empty message.
        const Text message = ListCount(ReplyFields) >= 2 ? ListItem(ReplyFields, 2) : Text();
        form::ShowMessageBox(message, form::MB_OK, std::nullopt, std::nullopt);
    }
}

void OnRefreshClick() {
    CurrentPage = 1;
    kit::SetLabelCaption(MainControl(kPageLabel), "1");
    form::TcpClientSend(MainControl(kClient), kRefreshRequest);
}

void OnUploadClick() { form::LoadModalDialog(UploadWindowTemplate()); }

void OnUploadSendClick() {
    const Text address = kit::EditContent(UploadControl(kAddressEdit));
    form::TcpClientSend(MainControl(kClient), ConcatText(Text(kUploadRequestHead), address));
    form::DestroyWindowLater(form::LoadedWindowId(UploadWindowTemplate()));
}
