#pragma once
// The memory decoded pictures may keep: what one picture keeps of its frames, and what all pictures keep
// together. Safe on any thread.
#include <QtGlobal>

namespace kit {

// The most one picture's kept frames may take.
constexpr qint64 kPictureKeepBytes = qint64(8) << 20;
// The most all pictures' kept frames may take together.
constexpr qint64 kAllPicturesKeepBytes = qint64(48) << 20;

// Takes `bytes` from the budget of all pictures; false, taking nothing, when they do not fit.
bool ReserveKeptBytes(qint64 bytes);
void ReleaseKeptBytes(qint64 bytes);

}  // namespace kit
