#include "platform/own_window_keyboard.h"

#include "platform/win32/win32_keyboard_owner.h"

namespace quorvia {

bool take_keyboard_for_own_window(std::uint64_t native_window) {
    return win32::take_keyboard(reinterpret_cast<HWND>(static_cast<std::uintptr_t>(native_window)));
}

void let_running_copy_take_keyboard() {
    win32::allow_any_to_take_keyboard();
}

} // namespace quorvia
