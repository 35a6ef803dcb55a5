#pragma once
// The kit's look: one dark palette shared by every control, and the fonts the templates name.
#include <QColor>
#include <QFont>

#include <optional>

#include "platform/kit/control_spec.h"

namespace kit::skin {

inline const QColor kWindowTop{0x22, 0x26, 0x30};
inline const QColor kWindowBottom{0x17, 0x1a, 0x21};
inline const QColor kWindowBorder{0x3a, 0x41, 0x50};
inline const QColor kCaptionText{0x8b, 0x95, 0xa7};
inline const QColor kPanel{0x1b, 0x1e, 0x26};
inline const QColor kPanelBorder{0x31, 0x37, 0x44};
inline const QColor kWell{0x12, 0x14, 0x1a};
inline const QColor kAccent{0x4c, 0x8d, 0xf6};
// Behind selected text: the accent, dark enough for white text on it to read.
inline const QColor kSelection{0x17, 0x6b, 0xf3};
inline const QColor kButton{0x2c, 0x33, 0x42};
inline const QColor kButtonHover{0x36, 0x41, 0x58};
inline const QColor kButtonDown{0x23, 0x29, 0x36};
inline const QColor kButtonBorder{0x42, 0x4b, 0x5e};
inline const QColor kDisabledFill{0x22, 0x25, 0x2c};
inline const QColor kDisabledText{0x5f, 0x66, 0x73};
inline const QColor kText{0xe6, 0xe9, 0xef};
inline const QColor kCloseHover{0xe0, 0x48, 0x4d};

inline constexpr int kCaptionBandHeight = 30;
// Body text that stands on its own, as a message box's message.
inline constexpr int kTextPixelSize = 14;
inline constexpr int kCornerRadius = 6;

// The installed face that stands in for a template's face ("微软雅黑" and SimSun have none here),
// at the template's pixel size; the kit's default font when none is given.
QFont FontFor(const std::optional<FontSpec>& entry);

QColor TextColourFor(TextColour colour);

}  // namespace kit::skin
