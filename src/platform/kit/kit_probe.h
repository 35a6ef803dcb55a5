#pragma once
// What tests of the application see of the kit's controls, without the toolkit: places, visibility,
// a press of the left button, and what a picture box shows. UI thread only.
#include "base/window_ref.h"

namespace kit::probe {

struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

// The control's place in its parent (the window, or the group box that holds it); all 0 when the
// reference names no control.
Rect Place(ControlRef control);
// The control's place relative to its window's top left corner.
Rect PlaceInWindow(ControlRef control);
bool Visible(ControlRef control);

// The left mouse button goes down at x, y of the control (a press that nothing lets go of).
void PressLeft(ControlRef control, int x, int y);

// Picture boxes: whether an animation plays, and the rectangle the picture is drawn in.
bool Animating(ControlRef box);
Rect ShownRect(ControlRef box);

}  // namespace kit::probe
