#include "app/main_window_startup.h"

void OnMainWindowCreated() {}
