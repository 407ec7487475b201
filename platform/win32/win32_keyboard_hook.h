#pragma once

#include "platform/win32/win32_api.h"
#include "platform/win32/win32_held_keys.h"

#include <atomic>
#include <cstdint>
#include <thread>

namespace quorvia::win32 {

// A low-level keyboard hook (WH_KEYBOARD_LL) on a thread of its own, which posts each change of the
// modifiers held, and each press of another key, to a window of the thread that made it: message
// `message`, the modifiers' bits in wParam, a `KeyboardHook::Kind` in lParam.
//
// Windows waits for every low-level hook before it hands a key on, to every program: a hook on a busy
// user-interface thread would hold back the whole keyboard. Here the hook's own thread does nothing else,
// the hook procedure only keeps count and posts (no allocation, no lock), and every key is passed on
// unchanged. While a modifier is believed held, the system's key state is compared every half second, so
// that a release the hook never saw (a locked screen, an elevated window with the keyboard) is not held
// for ever.
class KeyboardHook {
public:
    enum Kind : std::uint8_t { modifiers_changed = 0, other_key_pressed = 1 };

    KeyboardHook(HWND target, UINT message, HeldKeys::KeyStateReader key_state);
    KeyboardHook(const KeyboardHook&) = delete;
    KeyboardHook& operator=(const KeyboardHook&) = delete;
    // Ends the thread, which removes the hook; returns once it has.
    ~KeyboardHook();

    // Whether the system took the hook; when not, the error it gave.
    bool installed() const { return _installed; }
    DWORD error() const { return _error; }

private:
    static LRESULT CALLBACK _on_key(int code, WPARAM message, LPARAM data);
    void _run();
    void _seen(WPARAM message, const KBDLLHOOKSTRUCT& key);
    void _check_releases();
    void _post(Kind kind);

    const HWND _target;
    const UINT _message;
    const HeldKeys::KeyStateReader _key_state;
    // Touched on the hook's thread only.
    HeldKeys _keys;
    ULONGLONG _last_look = 0;

    HANDLE _started = nullptr;
    HANDLE _stop = nullptr;
    std::atomic<bool> _installed{false};
    std::atomic<DWORD> _error{0};
    std::thread _thread;
};

} // namespace quorvia::win32
