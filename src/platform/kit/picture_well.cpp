/*
 * Gives a skinned box's rounded well outline and the rectangle clear of its corners, inset by the
 * corner radius plus one. A picture reaching outside that rectangle is clipped to the outline.
 */
#include "platform/kit/picture_well.h"

#include "platform/kit/skin.h"

namespace kit {

QPainterPath WellPath(QSize box) {
    QPainterPath panel;
    panel.addRoundedRect(QRectF(QRect(QPoint(0, 0), box)).adjusted(0.5, 0.5, -0.5, -0.5), skin::kCornerRadius,
                         skin::kCornerRadius);
    return panel;
}

QRect WellInside(QSize box) {
    const int margin = skin::kCornerRadius + 1;
    return QRect(QPoint(0, 0), box).adjusted(margin, margin, -margin, -margin);
}

bool WellClips(QSize box, const QRect& shown, bool skinned) { return skinned && !WellInside(box).contains(shown); }

}  // namespace kit
