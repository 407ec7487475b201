// A small application for the foreground tests: it shows a window (titled by its one argument, if given),
// brings itself to the front and runs until it is killed.
#include "platform/win32/win32_api.h"

#include <shellapi.h>

namespace {

constexpr wchar_t window_class[] = L"QuorviaNotepadHelperWindow";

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
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    const wchar_t* title = argv != nullptr && argc > 1 ? argv[1] : L"Notepad helper";
    HWND window = CreateWindowExW(0, window_class, title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 320, 200,
                                  nullptr, nullptr, instance, nullptr);
    if (window == nullptr) {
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
