#include "platform/win32/win32_keyboard_owner.h"

namespace quorvia::win32 {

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
    return true;
}

bool give_keyboard(HWND window) {
    if (window == nullptr || !IsWindow(window)) {
        return false;
    }
    if (IsIconic(window)) {
        ShowWindow(window, SW_RESTORE);
    }
    return SetForegroundWindow(window) != FALSE;
}

bool allow_any_to_take_keyboard() {
    return AllowSetForegroundWindow(ASFW_ANY) != FALSE;
}

} // namespace quorvia::win32
