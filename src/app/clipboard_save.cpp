#include "app/clipboard_save.h"

void OnCopyClick() {}
void OnSaveClick() {}
