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

// Paths on Windows are at most 32767 characters, whatever the long-path settings.
constexpr DWORD longest_path = 32768;

class ProcessHandleCloser {
public:
    explicit ProcessHandleCloser(HANDLE process) : _process(process) {}
    ProcessHandleCloser(const ProcessHandleCloser&) = delete;
    ProcessHandleCloser& operator=(const ProcessHandleCloser&) = delete;
    ~ProcessHandleCloser() { CloseHandle(_process); }

private:
    HANDLE _process;
};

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

bool is_shell_window(HWND window) {
    // Class names are at most 256 characters long.
    std::array<wchar_t, 257> name{};
    const int length = GetClassNameW(window, name.data(), static_cast<int>(name.size()));
    if (length <= 0) {
        return false;
    }
    const std::wstring_view class_name(name.data(), static_cast<std::size_t>(length));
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

std::optional<std::wstring> process_image_path(DWORD pid) {
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (process == nullptr) {
        return std::nullopt;
    }
    const ProcessHandleCloser closer(process);
    // The process object outlives the process while anyone holds a handle to it; an exited process
    // has no executable any more.
    DWORD exit_code = 0;
    if (!GetExitCodeProcess(process, &exit_code) || exit_code != STILL_ACTIVE) {
        return std::nullopt;
    }
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        DWORD size = static_cast<DWORD>(path.size());
        if (QueryFullProcessImageNameW(process, 0, path.data(), &size)) {
            path.resize(size);
            return path;
        }
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || path.size() >= longest_path) {
            return std::nullopt;
        }
        path.resize(path.size() * 2);
    }
}

std::optional<std::wstring> process_executable_name(DWORD pid) {
    auto path = process_image_path(pid);
    if (!path) {
        return std::nullopt;
    }
    const auto separator = path->find_last_of(L"\\/");
    std::wstring name = separator == std::wstring::npos ? *path : path->substr(separator + 1);
    if (name.empty()) {
        return std::nullopt;
    }
    return name;
}

DWORD current_process_id() {
    return GetCurrentProcessId();
}

} // namespace quorvia::win32
