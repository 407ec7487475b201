#pragma once

#include "platform/win32/win32_api.h"

#include <functional>
#include <optional>

namespace quorvia::win32 {

// A window that only receives messages (HWND_MESSAGE), handled on the thread that made it: the program's
// hot key, its hook's thread and its pipe's thread reach the user-interface thread's message loop through
// one. Each message goes to the handler; one it does not take (nothing returned) gets Windows' default
// handling. The handler may destroy the window's owner from inside.
class MessageWindow {
public:
    using Handler = std::function<std::optional<LRESULT>(UINT message, WPARAM w_param, LPARAM l_param)>;

    explicit MessageWindow(Handler handler);
    MessageWindow(const MessageWindow&) = delete;
    MessageWindow& operator=(const MessageWindow&) = delete;
    ~MessageWindow();

    // Null when Windows refused the window; error() then tells why.
    HWND handle() const { return _window; }
    DWORD error() const { return _error; }

private:
    static LRESULT CALLBACK _on_message(HWND window, UINT message, WPARAM w_param, LPARAM l_param);

    Handler _handler;
    HWND _window = nullptr;
    DWORD _error = 0;
};

} // namespace quorvia::win32
