/*
 * Places a picture in a box by display mode: stretched to fill the box, shrunk and centred, or at
 * natural size from the top-left. An empty picture gets an empty rectangle.
 */
#include "platform/kit/picture_rect.h"

#include "platform/kit/control_spec.h"

namespace kit {

QRect PictureRect(QSize picture, QSize box, int displayMode) {
    if (picture.isEmpty()) return {};
    switch (displayMode) {
        case kPictureStretched:
            return QRect(QPoint(0, 0), box);
        case kPictureShrinkToFit: {
            QSize shown = picture;
            if (shown.width() > box.width() || shown.height() > box.height()) {
                shown = picture.scaled(box, Qt::KeepAspectRatio);
                shown = shown.expandedTo(QSize(1, 1));
            }
            // For example, a 200x100 picture in a 100x100 box scales to 100x50 and is placed at
            // (0, 25).
            return QRect(QPoint((box.width() - shown.width()) / 2, (box.height() - shown.height()) / 2), shown);
        }
        default:
            return QRect(QPoint(0, 0), picture);
    }
}

}  // namespace kit
