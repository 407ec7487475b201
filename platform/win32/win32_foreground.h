#pragma once

#include "platform/win32/win32_api.h"

#include <optional>

namespace quorvia::win32 {

// The window in front; nothing when there is none or when it is the shell's task bar or desktop.
std::optional<HWND> foreground_window();
// Whether a window is one of the shell's task bars or its desktop rather than an application's.
bool is_shell_window(HWND window);
// The id of the process that owns a window; nothing when no owner can be found.
std::optional<DWORD> window_process_id(HWND window);
// The window that owns this one (a dialog's application window); nothing for a window owned by none.
std::optional<HWND> owner_window(HWND window);

} // namespace quorvia::win32
