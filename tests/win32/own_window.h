#pragma once

#include "platform/win32/win32_api.h"

#include <string>

namespace quorvia::win32_test {

// A visible top-level window of the test process, of a window class of the test's choosing.
class OwnWindow {
public:
    explicit OwnWindow(const std::wstring& class_name) {
        const HINSTANCE instance = GetModuleHandleW(nullptr);
        WNDCLASSW info{};
        if (!GetClassInfoW(instance, class_name.c_str(), &info)) {
            info.lpfnWndProc = DefWindowProcW;
            info.hInstance = instance;
            info.lpszClassName = class_name.c_str();
            RegisterClassW(&info);
        }
        _window =
            CreateWindowExW(0, class_name.c_str(), L"Quorvia test window", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                            50, 50, 300, 200, nullptr, nullptr, instance, nullptr);
        if (_window != nullptr) {
            ShowWindow(_window, SW_SHOW);
        }
    }
    OwnWindow(const OwnWindow&) = delete;
    OwnWindow& operator=(const OwnWindow&) = delete;
    ~OwnWindow() { destroy(); }

    HWND handle() const { return _window; }

    void destroy() {
        if (_window != nullptr) {
            DestroyWindow(_window);
            _window = nullptr;
        }
    }

private:
    HWND _window = nullptr;
};

} // namespace quorvia::win32_test
