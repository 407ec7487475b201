#pragma once

#include "platform/win32/win32_api.h"

#include <chrono>

namespace quorvia::win32_test {

// Handles the messages waiting for this thread's windows, as an application's loop would.
inline void pump_messages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// Polls until the condition holds, pumping messages meanwhile; false if it still does not hold at the
// limit, which is only there so that a broken run ends.
template <typename Condition>
bool wait_until(Condition condition, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        pump_messages();
        if (condition()) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        Sleep(20);
    }
}

} // namespace quorvia::win32_test
