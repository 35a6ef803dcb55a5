#include "app/server_link.h"

void OnServerData() {}
void OnRefreshClick() {}
void OnUploadClick() {}
void OnUploadSendClick() {}
