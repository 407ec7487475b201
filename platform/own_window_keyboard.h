#pragma once

#include <cstdint>

namespace quorvia {

// Brings one of the program's own top-level windows to the front with the keyboard, also one made never to
// take it by itself, when the user asked for it (the search): `native_window` is the window system's handle
// of it as a number (QWidget::winId()). Call it from the thread that made the window, once the toolkit
// accepts focus for it. False where this system has no such request of its own (the toolkit's activation is
// the way there) or refused.
bool take_keyboard_for_own_window(std::uint64_t native_window);

// What a second start does before it hands a request to the running copy: lets that copy bring its window
// to the front, which the process in front may allow. Nothing where no such permission exists.
void let_running_copy_take_keyboard();

} // namespace quorvia
