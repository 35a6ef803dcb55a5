/*
 * Definitions of the globals: counters start at 0, the rest value-initialized.
 */
#include "app/app_globals.h"

std::atomic<std::int32_t> CurrentPage{0};
std::atomic<std::int32_t> PageCount{0};
std::array<ControlRef, 12> PictureSlots{};
TextList ReplyFields;
Text ListText;
