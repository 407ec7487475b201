#pragma once

#include "core/modifier_watch.h"
#include "platform/win32/win32_held_keys.h"
#include "platform/win32/win32_message_window.h"

#include <memory>
#include <optional>

namespace quorvia {

namespace win32 {
class KeyboardHook;
}

// The modifier keys held in any Windows application, seen by a low-level keyboard hook on a thread of its
// own (`win32::KeyboardHook`), which never delays or swallows a key. Its reports reach the thread that
// calls `watch` (the user-interface thread) as messages to a message-only window of that thread, which
// the thread's message loop (Qt's) hands on; the hook runs only while someone watches.
class Win32ModifierWatch final : public ModifierWatch {
public:
    // `key_state` is how the system's own view of the keys is read (GetAsyncKeyState).
    explicit Win32ModifierWatch(win32::HeldKeys::KeyStateReader key_state = &GetAsyncKeyState);
    ~Win32ModifierWatch() override;

    bool sees_modifiers() const override;
    std::string why_not() const override;
    void watch(std::function<void(const ModifierEvent&)> event) override;

private:
    std::optional<LRESULT> _on_message(UINT message, WPARAM w_param, LPARAM l_param);
    void _stop();

    const win32::HeldKeys::KeyStateReader _key_state;
    std::function<void(const ModifierEvent&)> _event;
    std::unique_ptr<win32::MessageWindow> _window;
    std::unique_ptr<win32::KeyboardHook> _hook;
    // The system's error when it refused the hook or the window; 0 while nothing was refused.
    DWORD _refused = 0;
};

} // namespace quorvia
