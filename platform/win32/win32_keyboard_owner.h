#pragma once

#include "platform/win32/win32_api.h"

namespace quorvia::win32 {

// Brings `window`, one of the calling thread's own top-level windows, to the front with the keyboard, also
// one made never to take it by itself (WS_EX_NOACTIVATE, as a frameless tool window): Windows lets a
// process do so while the user's last input went to it (its hot key, a click on its tray icon), or when the
// process in front allowed it (AllowSetForegroundWindow). False when Windows refused or the window is gone.
bool take_keyboard(HWND window);

// Gives the keyboard back to `window`, another program's top-level window that had it: allowed while a
// window of this process is in front. The window that took the keyboard stays where it is, shown. False when
// Windows refused or the window is gone.
bool give_keyboard(HWND window);

// Lets whichever process asks next bring its window to the front, as the foreground process may: what a
// second start of the program does before it hands its request to the running copy.
bool allow_any_to_take_keyboard();

} // namespace quorvia::win32
