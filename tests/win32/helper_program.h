#pragma once

#include "platform/win32/win32_api.h"

namespace quorvia::win32_test {

// What the tests' helper programs share.

// A crash ends the helper at once, with no dialog for anyone to close.
inline LONG WINAPI terminate_on_crash(EXCEPTION_POINTERS*) {
    TerminateProcess(GetCurrentProcess(), 3);
    return EXCEPTION_EXECUTE_HANDLER;
}

inline bool register_window_class(const wchar_t* name, WNDPROC procedure) {
    WNDCLASSW info{};
    info.lpfnWndProc = procedure;
    info.hInstance = GetModuleHandleW(nullptr);
    info.lpszClassName = name;
    return RegisterClassW(&info) != 0;
}

// Runs until the helper is killed.
inline int run_message_loop() {
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}

} // namespace quorvia::win32_test
