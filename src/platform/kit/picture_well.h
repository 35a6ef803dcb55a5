#pragma once
// The rounded well a skinned picture box draws its picture in.
#include <QPainterPath>
#include <QRect>
#include <QSize>

namespace kit {

// The well's outline, which clips a picture that reaches the border.
QPainterPath WellPath(QSize box);
// The part of the box clear of the rounded border, where the well is a plain fill.
QRect WellInside(QSize box);
// Whether a picture drawn into `shown` is clipped to the well.
bool WellClips(QSize box, const QRect& shown, bool skinned);

}  // namespace kit
