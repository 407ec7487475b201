#pragma once

#include "core/modifier_keys.h"
#include "platform/win32/win32_api.h"

#include <cstdint>

namespace quorvia::win32 {

// The modifier keys down as the low-level keyboard hook reports them, left and right apart, so that
// releasing one Ctrl while the other is held leaves Ctrl held. Plain bookkeeping, no system call but the
// key state reader given to `forget_released`: cheap enough for the hook's own thread.
//
// Windows types AltGr as left Ctrl with right Alt, and applications take it for Ctrl+Alt (a Ctrl+Alt
// shortcut answers to AltGr on such layouts): it is reported as Ctrl+Alt here too.
class HeldKeys {
public:
    enum class Change : std::uint8_t { none, modifiers, other_key };
    // How the system says whether a key is down now (GetAsyncKeyState: the high bit).
    using KeyStateReader = SHORT(WINAPI*)(int);

    // A key went down or up; `extended` and `scan_code` as the hook reports them, to tell left from right
    // when a program sends the generic VK_CONTROL, VK_SHIFT or VK_MENU.
    Change key(DWORD virtual_key, DWORD scan_code, bool extended, bool down);
    // Forgets the keys held here that the system says are up, after a release the hook did not see (the
    // screen was locked, an elevated window had the keyboard). Whether the modifiers held changed.
    bool forget_released(KeyStateReader key_state);
    // Takes the keys the system says are down now, when the hook starts. Whether any is.
    bool take_pressed(KeyStateReader key_state);

    ModifierSet held() const;
    bool any() const { return _down != 0; }

private:
    // One bit per key, in the order of the table in the source.
    std::uint8_t _down = 0;
    // The other key down last and not released yet: its repeats are no new presses.
    DWORD _repeating = 0;
};

} // namespace quorvia::win32
