// A small application with a classic menu bar loaded from its own resources (menu_helper.rc): it shows its
// window, brings itself to the front and runs until it is killed.
#include "platform/win32/win32_api.h"

namespace {

constexpr wchar_t window_class[] = L"QuorviaMenuHelperWindow";

LONG WINAPI terminate_on_crash(EXCEPTION_POINTERS*) {
    TerminateProcess(GetCurrentProcess(), 3);
    return EXCEPTION_EXECUTE_HANDLER;
}

} // namespace

int main() {
    SetUnhandledExceptionFilter(terminate_on_crash);
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSW window_class_info{};
    window_class_info.lpfnWndProc = DefWindowProcW;
    window_class_info.hInstance = instance;
    window_class_info.lpszClassName = window_class;
    if (RegisterClassW(&window_class_info) == 0) {
        return 1;
    }
    const HMENU bar = LoadMenuW(instance, MAKEINTRESOURCEW(2));
    HWND window =
        CreateWindowExW(0, window_class, L"Sans titre - Aide aux menus", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                        100, 100, 320, 200, nullptr, bar, instance, nullptr);
    if (bar == nullptr || window == nullptr) {
        return 1;
    }
    ShowWindow(window, SW_SHOW);
    SetForegroundWindow(window);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
