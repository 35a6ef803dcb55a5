#pragma once
// Making a folder path.
#include "base/text.h"

namespace form {

// Creates, one after the other, every folder the path names up to its last separator ("\" or "/") that
// does not exist yet; folders that exist are left alone. A path whose last component is a folder must
// therefore end with a separator. Non-zero when all of them exist as folders afterwards.
int MakeSureDirectoryPathExists(const Text& path);

}  // namespace form
