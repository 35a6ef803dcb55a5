#pragma once
// The handlers that belong to the windows themselves.

// Press on grid box 图片框EXn (n = 1 … 12): its picture, byte for byte, becomes the preview's picture.
template <int n>
void OnSlotPress();

// Press on the main window's frame: the desktop's own window move, as on a caption bar.
void OnFramePress();
