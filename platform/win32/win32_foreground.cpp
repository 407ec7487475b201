#include "platform/win32/win32_foreground.h"

#include <array>
#include <string_view>

namespace quorvia::win32 {

namespace {

// Window classes of the shell: focus lands on them when the user clicks the task bar or the desktop.
// Under Wine the notification area is the X desktop's tray: explorer.exe stands for it with a window of the
// tray itself and one for each icon docked there, and these come to the front when no other Windows
// program is, as the task bar does on Windows. Wine also hands the front to the desktop window itself
// (#32769), which explorer.exe owns there: it is the desktop, not the file manager.
constexpr std::array<std::wstring_view, 7> shell_window_classes = {
    L"Shell_TrayWnd",       L"Shell_SecondaryTrayWnd",   L"Progman", L"WorkerW", L"#32769",
    L"__winex11_tray_icon", L"__wine_x11_foreign_window"};

// Of those, the desktop's own: its background and its task bars. Wine's stand-ins for the X tray are not:
// they come to the front for a click on a tray icon.
constexpr std::array<std::wstring_view, 4> desktop_window_classes = {
    L"Shell_TrayWnd", L"Shell_SecondaryTrayWnd", L"Progman", L"WorkerW"};

} // namespace

std::optional<HWND> owner_window(HWND window) {
    HWND owner = GetWindow(window, GW_OWNER);
    if (owner == nullptr || owner == window) {
        return std::nullopt;
    }
    return owner;
}

std::optional<HWND> foreground_window() {
    HWND window = GetForegroundWindow();
    if (window == nullptr || is_shell_window(window)) {
        return std::nullopt;
    }
    return window;
}

bool desktop_in_front() {
    HWND window = GetForegroundWindow();
    if (window == nullptr) {
        return false;
    }
    const std::wstring class_name = window_class_name(window);
    for (const auto desktop_class : desktop_window_classes) {
        if (class_name == desktop_class) {
            return true;
        }
    }
    return false;
}

std::wstring window_class_name(HWND window) {
    // Class names are at most 256 characters long.
    std::array<wchar_t, 257> name{};
    const int length = GetClassNameW(window, name.data(), static_cast<int>(name.size()));
    return length > 0 ? std::wstring(name.data(), static_cast<std::size_t>(length)) : std::wstring();
}

std::wstring window_title(HWND window) {
    // What a module's file compares is the title's end: a longer title is cut.
    std::array<wchar_t, 1024> title{};
    const int length = InternalGetWindowText(window, title.data(), static_cast<int>(title.size()));
    return length > 0 ? std::wstring(title.data(), static_cast<std::size_t>(length)) : std::wstring();
}

bool is_shell_window(HWND window) {
    const std::wstring class_name = window_class_name(window);
    if (class_name.empty()) {
        return false;
    }
    for (const auto shell_class : shell_window_classes) {
        if (class_name == shell_class) {
            return true;
        }
    }
    return false;
}

std::optional<DWORD> window_process_id(HWND window) {
    DWORD pid = 0;
    if (GetWindowThreadProcessId(window, &pid) == 0 || pid == 0) {
        return std::nullopt;
    }
    return pid;
}

} // namespace quorvia::win32
