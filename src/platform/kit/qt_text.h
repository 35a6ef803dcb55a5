#pragma once
// Code page 936 texts to and from Qt strings.
#include <QString>

#include "base/text.h"
#include "platform/codepage/codepage.h"

namespace kit {

inline QString ToQString(const Text& text) { return QString::fromStdU16String(codepage::Cp936ToUtf16(text)); }
inline Text FromQString(const QString& text) { return codepage::Utf16ToCp936(text.toStdU16String()); }

}  // namespace kit
