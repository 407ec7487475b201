#pragma once

#include <string>
#include <windows.h>

namespace quorvia::probe {

std::wstring foreground_json();
// The top-level windows of the processes of that executable name ("*": of every process), front first.
std::wstring windows_json(const std::wstring& executable_name);
std::wstring work_area_json();
// Wine's notification-area icons: windows of explorer.exe, children of the X tray's window once docked.
std::wstring tray_icons_json();
// A click on a notification-area icon as the shell reports it to the icon's owner window: the way in
// when Wine has docked the icon dead. OWNER is the window given to Shell_NotifyIcon; the callback
// message is the one Qt 6 registers (WM_APP + 101).
std::wstring tray_click_json(HWND owner, int x, int y, bool right);
// Brings the window to the front as SetForegroundWindow does, as a click on it would.
std::wstring activate_json(HWND window);
// What the first edit control inside a window holds (notepad's page), as WM_GETTEXT gives it.
std::wstring edit_text_json(HWND window);
// Every control inside a window (an installer's page): class, control id, text as WM_GETTEXT gives it,
// whether it is visible and enabled, and its rectangle on the screen.
std::wstring controls_json(HWND window);

} // namespace quorvia::probe
