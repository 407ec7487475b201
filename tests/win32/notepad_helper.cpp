// A small application for the foreground tests: it shows a window (titled by its one argument, if given),
// brings itself to the front and runs until it is killed. Built with QUORVIA_MENU_RESOURCE, its window
// shows that menu of its resources as its menu bar.
#include "helper_program.h"
#include "platform/win32/win32_api.h"

#include <shellapi.h>

namespace {

constexpr wchar_t window_class[] = L"QuorviaNotepadHelperWindow";

} // namespace

int main() {
    SetUnhandledExceptionFilter(quorvia::win32_test::terminate_on_crash);
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    if (!quorvia::win32_test::register_window_class(window_class, DefWindowProcW)) {
        return 1;
    }
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
#ifdef QUORVIA_MENU_RESOURCE
    const HMENU bar = LoadMenuW(instance, MAKEINTRESOURCEW(QUORVIA_MENU_RESOURCE));
    const wchar_t* default_title = L"Sans titre - Aide aux menus";
    if (bar == nullptr) {
        return 1;
    }
#else
    const HMENU bar = nullptr;
    const wchar_t* default_title = L"Notepad helper";
#endif
    const wchar_t* title = argv != nullptr && argc > 1 ? argv[1] : default_title;
    HWND window = CreateWindowExW(0, window_class, title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 320,
                                  200, nullptr, bar, instance, nullptr);
    if (window == nullptr) {
        return 1;
    }
    ShowWindow(window, SW_SHOW);
    SetForegroundWindow(window);
    return quorvia::win32_test::run_message_loop();
}
