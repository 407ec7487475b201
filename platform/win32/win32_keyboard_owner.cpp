#include "platform/win32/win32_keyboard_owner.h"

#include "platform/win32/win32_process.h"

namespace quorvia::win32 {
namespace {

// The window of this process that took the keyboard last, until it is given back (user-interface thread).
HWND own_window_with_keyboard = nullptr;

} // namespace

bool take_keyboard(HWND window) {
    if (window == nullptr || !IsWindow(window)) {
        return false;
    }
    if (!SetForegroundWindow(window)) {
        return false;
    }
    // The window of this thread that receives the keys is the top-level window itself; the program's own
    // toolkit moves them on to its text field.
    SetFocus(window);
    own_window_with_keyboard = window;
    return true;
}

bool give_keyboard(HWND window) {
    const HWND own = own_window_with_keyboard;
    own_window_with_keyboard = nullptr;
    if (window == nullptr || !IsWindow(window)) {
        return false;
    }
    if (IsIconic(window)) {
        ShowWindow(window, SW_RESTORE);
    }
    // Wine gives a frameless tool window the X input focus itself, outside the window manager, and does not
    // take it back when another program's window comes to the front: the keys would go on reaching the tool
    // window's X window, and through it nobody. Hidden for a moment once the other window is in front, it
    // loses the X focus, which the window manager gives back to the window it last focused. Hidden while
    // still the active window, it would come back as one the window manager manages, which Wine never gives
    // the X focus to again.
    const bool hide = own != nullptr && IsWindow(own) && IsWindowVisible(own) &&
                      GetForegroundWindow() == own && running_under_wine();
    const bool given = SetForegroundWindow(window) != FALSE;
    if (hide) {
        ShowWindow(own, SW_HIDE);
        ShowWindow(own, SW_SHOWNOACTIVATE);
    }
    return given;
}

bool allow_any_to_take_keyboard() {
    return AllowSetForegroundWindow(ASFW_ANY) != FALSE;
}

} // namespace quorvia::win32
