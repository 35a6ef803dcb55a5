#pragma once
// How a window template describes one control of the kit: kind, place, initial state, font and events.
#include <optional>

#include "base/text.h"

namespace kit {

enum class ControlKind {
    Frame,       // skins the whole window it belongs to
    Label,
    Button,
    EditBox,
    PictureBox,
    GroupBox,
    TcpClient,   // the form runtime's connection control; it has no visible part
};

enum class TextColour { Default, White, Black };
enum class TextAlign { Left, Centre };

// Picture box display modes.
inline constexpr int kPictureAtOwnSize = 0;   // drawn at its own size from the top left
inline constexpr int kPictureStretched = 1;   // stretched over the whole box
inline constexpr int kPictureShrinkToFit = 2; // centred; a larger picture is scaled down keeping its aspect

using Handler = void (*)();

struct FontSpec {
    Text face;      // code page 936
    int size = 0;   // pixels
};

struct ControlSpec {
    int id = 0;               // unique within its window template
    const char* name = "";    // the control's name, code page 936
    ControlKind kind = ControlKind::Label;
    int parent = 0;           // 0: the window; otherwise the id of the group box that holds it
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::optional<Text> caption{};  // omitted: the kit's default (frames) or none
    bool visible = true;
    bool disabled = false;
    std::optional<FontSpec> font{};
    TextColour colour = TextColour::Default;
    TextAlign align = TextAlign::Left;
    ByteBuffer picture{};
    int displayMode = kPictureAtOwnSize;
    bool animate = false;
    bool skinned = true;      // picture boxes: draw the kit's panel behind the picture
    Handler onPress = nullptr;   // left button down (frames, picture boxes)
    Handler onClick = nullptr;   // left button released over the enabled button that got the press
    Handler onData = nullptr;    // data arrival (connection control)
};

}  // namespace kit
