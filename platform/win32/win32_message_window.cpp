#include "platform/win32/win32_message_window.h"

namespace quorvia::win32 {
namespace {

constexpr wchar_t window_class[] = L"QuorviaMessageWindow";

bool register_window_class(WNDPROC procedure) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSW info{};
    if (GetClassInfoW(instance, window_class, &info)) {
        return true;
    }
    info.lpfnWndProc = procedure;
    info.hInstance = instance;
    info.lpszClassName = window_class;
    return RegisterClassW(&info) != 0;
}

} // namespace

MessageWindow::MessageWindow(Handler handler) : _handler(std::move(handler)) {
    if (!register_window_class(&MessageWindow::_on_message)) {
        _error = GetLastError();
        return;
    }
    _window = CreateWindowExW(0, window_class, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
    if (_window == nullptr) {
        _error = GetLastError();
        return;
    }
    SetWindowLongPtrW(_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

MessageWindow::~MessageWindow() {
    if (_window != nullptr) {
        SetWindowLongPtrW(_window, GWLP_USERDATA, 0);
        DestroyWindow(_window);
    }
}

LRESULT CALLBACK MessageWindow::_on_message(HWND window, UINT message, WPARAM w_param, LPARAM l_param) {
    const auto* self = reinterpret_cast<const MessageWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self == nullptr || !self->_handler) {
        return DefWindowProcW(window, message, w_param, l_param);
    }
    // Called through a copy: the handler may destroy this window, and itself with it.
    const Handler handler = self->_handler;
    if (const auto result = handler(message, w_param, l_param)) {
        return *result;
    }
    return DefWindowProcW(window, message, w_param, l_param);
}

} // namespace quorvia::win32
