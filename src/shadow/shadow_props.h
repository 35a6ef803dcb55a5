#pragma once
// The window properties that tie a host to its shadow window.

// On the host: the shadow window, and the host's window procedure from before the shadow's.
inline constexpr char kShadowWindowProp[] = "Korvo.WndShadow";
inline constexpr char kShadowProcProp[] = "Korvo.WndShadow.Proc";
// On the shadow window: its colour (red in the lowest byte) and its size (band width in pixels).
inline constexpr char kShadowColorProp[] = "Korvo.WndShadow.Color";
inline constexpr char kShadowSizeProp[] = "Korvo.WndShadow.Size";
