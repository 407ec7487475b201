#pragma once

#include "platform/win32/win32_api.h"

#include <optional>
#include <string>

namespace quorvia::win32 {

// The window in front; nothing when there is none or when it is the shell's task bar or desktop.
std::optional<HWND> foreground_window();
// Whether a window is one of the shell's task bars or its desktop rather than an application's.
bool is_shell_window(HWND window);
// Whether the window in front is the desktop's own: its background (Progman, WorkerW) or a task bar.
bool desktop_in_front();
// The window's class name; empty when it cannot be read.
std::wstring window_class_name(HWND window);
// The window's title, read without sending the window a message (a hung program does not hold it up);
// empty when it has none.
std::wstring window_title(HWND window);
// The id of the process that owns a window; nothing when no owner can be found.
std::optional<DWORD> window_process_id(HWND window);
// The window that owns this one (a dialog's application window); nothing for a window owned by none.
std::optional<HWND> owner_window(HWND window);

} // namespace quorvia::win32
