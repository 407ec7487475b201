#include "tests/wine/probe/probe_windows.h"

#include "tests/wine/probe/json_writer.h"

#include <algorithm>
#include <array>
#include <cwctype>
#include <windows.h>
#include <shellapi.h>

namespace quorvia::probe {

namespace {

std::wstring class_of(HWND window) {
    std::array<wchar_t, 257> name{};
    const int length = GetClassNameW(window, name.data(), static_cast<int>(name.size()));
    return std::wstring(name.data(), static_cast<std::size_t>(std::max(length, 0)));
}

std::wstring title_of(HWND window) {
    std::wstring title(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    const int length = GetWindowTextW(window, title.data(), static_cast<int>(title.size()));
    title.resize(static_cast<std::size_t>(std::max(length, 0)));
    return title;
}

std::wstring image_path(DWORD pid) {
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (process == nullptr) {
        return {};
    }
    std::wstring path(32768, L'\0');
    DWORD size = static_cast<DWORD>(path.size());
    if (!QueryFullProcessImageNameW(process, 0, path.data(), &size)) {
        size = 0;
    }
    CloseHandle(process);
    path.resize(size);
    return path;
}

std::wstring base_name(const std::wstring& path) {
    const auto slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

std::wstring lower(std::wstring text) {
    std::transform(text.begin(), text.end(), text.begin(), [](wchar_t c) { return std::towlower(c); });
    return text;
}

void write_window(JsonWriter& json, HWND window) {
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    RECT rect{};
    GetWindowRect(window, &rect);
    const auto ex_style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE));
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE));
    json.begin_object();
    json.key(L"hwnd").number(static_cast<long long>(reinterpret_cast<std::uintptr_t>(window)));
    json.key(L"class").string(class_of(window));
    json.key(L"title").string(title_of(window));
    json.key(L"pid").number(pid);
    json.key(L"exe").string(image_path(pid));
    json.key(L"x").number(rect.left);
    json.key(L"y").number(rect.top);
    json.key(L"width").number(rect.right - rect.left);
    json.key(L"height").number(rect.bottom - rect.top);
    RECT client{};
    GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    json.key(L"client_x").number(origin.x);
    json.key(L"client_y").number(origin.y);
    json.key(L"client_width").number(client.right - client.left);
    json.key(L"client_height").number(client.bottom - client.top);
    json.key(L"visible").boolean(IsWindowVisible(window) != FALSE);
    json.key(L"style").number(style);
    json.key(L"ex_style").number(ex_style);
    json.key(L"topmost").boolean((ex_style & WS_EX_TOPMOST) != 0);
    json.key(L"tool_window").boolean((ex_style & WS_EX_TOOLWINDOW) != 0);
    json.key(L"no_activate").boolean((ex_style & WS_EX_NOACTIVATE) != 0);
    json.key(L"caption").boolean((style & WS_CAPTION) == WS_CAPTION);
    json.key(L"thick_frame").boolean((style & WS_THICKFRAME) != 0);
    json.key(L"popup").boolean((style & WS_POPUP) != 0);
    json.end_object();
}

struct WindowSearch {
    std::wstring wanted;
    JsonWriter* json;
};

BOOL CALLBACK add_if_owned(HWND window, LPARAM parameter) {
    auto& search = *reinterpret_cast<WindowSearch*>(parameter);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (search.wanted == L"*" || lower(base_name(image_path(pid))) == search.wanted) {
        write_window(*search.json, window);
    }
    return TRUE;
}

BOOL CALLBACK add_if_tray_icon(HWND window, LPARAM parameter) {
    if (class_of(window) == L"__winex11_tray_icon") {
        write_window(*reinterpret_cast<JsonWriter*>(parameter), window);
    }
    return TRUE;
}

BOOL CALLBACK add_tray_icons_under(HWND window, LPARAM parameter) {
    add_if_tray_icon(window, parameter);
    EnumChildWindows(window, add_if_tray_icon, parameter);
    return TRUE;
}

} // namespace

std::wstring tray_icons_json() {
    JsonWriter json;
    json.begin_array();
    EnumWindows(add_tray_icons_under, reinterpret_cast<LPARAM>(&json));
    json.end_array();
    return json.text();
}

std::wstring foreground_json() {
    JsonWriter json;
    HWND window = GetForegroundWindow();
    if (window == nullptr) {
        json.null();
    } else {
        write_window(json, window);
    }
    return json.text();
}

std::wstring windows_json(const std::wstring& executable_name) {
    JsonWriter json;
    WindowSearch search{lower(executable_name), &json};
    json.begin_array();
    EnumWindows(add_if_owned, reinterpret_cast<LPARAM>(&search));
    json.end_array();
    return json.text();
}

std::wstring activate_json(HWND window) {
    JsonWriter json;
    const BOOL done = SetForegroundWindow(window);
    json.begin_object();
    json.key(L"activated").boolean(done != FALSE);
    json.end_object();
    return json.text();
}

std::wstring edit_text_json(HWND window) {
    const HWND edit = FindWindowExW(window, nullptr, L"Edit", nullptr);
    JsonWriter json;
    json.begin_object();
    if (edit == nullptr) {
        json.key(L"text").null();
    } else {
        // A bounded wait: the window's owner may be busy or gone.
        DWORD_PTR length = 0;
        SendMessageTimeoutW(edit, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &length);
        std::wstring text(length + 1, L'\0');
        DWORD_PTR copied = 0;
        SendMessageTimeoutW(edit, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                            SMTO_ABORTIFHUNG, 5000, &copied);
        text.resize(copied);
        json.key(L"text").string(text);
    }
    json.end_object();
    return json.text();
}

namespace {

// A bounded wait: the window's owner may be busy or gone.
std::wstring text_of_control(HWND control) {
    DWORD_PTR length = 0;
    SendMessageTimeoutW(control, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &length);
    std::wstring text(length + 1, L'\0');
    DWORD_PTR copied = 0;
    SendMessageTimeoutW(control, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                        SMTO_ABORTIFHUNG, 5000, &copied);
    text.resize(copied);
    return text;
}

BOOL CALLBACK add_control(HWND control, LPARAM lparam) {
    auto& json = *reinterpret_cast<JsonWriter*>(lparam);
    RECT rect{};
    GetWindowRect(control, &rect);
    json.begin_object();
    json.key(L"class").string(class_of(control));
    json.key(L"id").number(GetDlgCtrlID(control));
    json.key(L"text").string(text_of_control(control));
    json.key(L"visible").boolean(IsWindowVisible(control) != FALSE);
    json.key(L"enabled").boolean(IsWindowEnabled(control) != FALSE);
    json.key(L"x").number(rect.left);
    json.key(L"y").number(rect.top);
    json.key(L"width").number(rect.right - rect.left);
    json.key(L"height").number(rect.bottom - rect.top);
    json.end_object();
    return TRUE;
}

} // namespace

std::wstring controls_json(HWND window) {
    JsonWriter json;
    json.begin_array();
    EnumChildWindows(window, add_control, reinterpret_cast<LPARAM>(&json));
    json.end_array();
    return json.text();
}

std::wstring tray_click_json(HWND owner, int x, int y, bool right) {
    // What Wine's explorer.exe sends the icon's owner after a click, for an icon of Shell_NotifyIcon
    // version 4: the pointer in the wParam, the event and the icon id (0) in the lParam.
    const UINT callback = WM_APP + 101;
    const WPARAM where = MAKEWPARAM(x, y);
    const BOOL sent =
        SendNotifyMessageW(owner, callback, where, MAKELPARAM(right ? WM_RBUTTONUP : WM_LBUTTONUP, 0)) &&
        SendNotifyMessageW(owner, callback, where, MAKELPARAM(right ? WM_CONTEXTMENU : NIN_SELECT, 0));
    JsonWriter json;
    json.begin_object();
    json.key(L"sent").boolean(sent != FALSE);
    json.end_object();
    return json.text();
}

std::wstring work_area_json() {
    JsonWriter json;
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor);
    const auto rect = [&json](const wchar_t* name, const RECT& r) {
        json.key(name).begin_object();
        json.key(L"x").number(r.left);
        json.key(L"y").number(r.top);
        json.key(L"width").number(r.right - r.left);
        json.key(L"height").number(r.bottom - r.top);
        json.end_object();
    };
    json.begin_object();
    rect(L"work_area", work);
    rect(L"monitor", monitor.rcMonitor);
    rect(L"monitor_work", monitor.rcWork);
    json.end_object();
    return json.text();
}

} // namespace quorvia::probe
