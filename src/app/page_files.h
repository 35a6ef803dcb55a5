#pragma once
// The page files: one per page of the picture list, each holding the page's lines, every one followed by
// CR LF. They lie directly in the application-data folder and are never deleted.
#include <cstdint>

#include "base/text.h"

// The application-data folder + the page in decimal + ".txt"; the bare name when the folder is unknown.
Text PageFileName(std::int32_t page);
