#pragma once
// Passing the previewed picture on: to the clipboard, or to a file in a folder the user picks.

// Clicks on 按钮_复制到粘贴板 and 按钮_保存到本地.
void OnCopyClick();
void OnSaveClick();
