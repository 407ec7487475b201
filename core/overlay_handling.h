#pragma once

namespace quorvia {

// Who places the overlay's window and keeps it above the others, which decides how it stays out of the
// keyboard's way.
enum class OverlayHandling {
    // The desktop's window manager, told that the window takes no focus: X11 window managers, KWin, GNOME
    // Shell, Windows.
    window_manager,
    // The overlay itself, as a window the window manager leaves alone: the wlroots compositors (sway,
    // Hyprland) centre every window they manage and give it the keyboard at a click, but draw such a window
    // where it asks, above the others, and never give it the keyboard when it is a tool window.
    self,
};

} // namespace quorvia
