#include "platform/own_window_keyboard.h"

namespace quorvia {

// The X11 and Wayland window managers take an activation request from the toolkit itself.
bool take_keyboard_for_own_window(std::uint64_t) {
    return false;
}

void let_running_copy_take_keyboard() {}

} // namespace quorvia
