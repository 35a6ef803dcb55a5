#pragma once
// The link to the program's server and the requests the user sends on it.

// Data arrival on 客户1.
void OnServerData();
// Clicks: 按钮_刷新数据 and 按钮_上传图片 of the main window, 按钮_刷新数据 ("确认上传") of the upload window.
void OnRefreshClick();
void OnUploadClick();
void OnUploadSendClick();
// The box "服务器连接失败" (the server cannot be reached) with the error icon and the caption "信息：".
void ShowServerConnectFailed();
