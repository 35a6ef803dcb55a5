#pragma once
// Where a picture box draws a picture.
#include <QRect>
#include <QSize>

namespace kit {

// Where a picture of the given size is drawn in a box of the given size.
QRect PictureRect(QSize picture, QSize box, int displayMode);

// How a box draws its picture: the box's size, its display mode, and whether it is skinned.
struct BoxLook {
    QSize size;
    int displayMode = 0;
    bool skinned = false;
    bool operator==(const BoxLook&) const = default;
};

}  // namespace kit
