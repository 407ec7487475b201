#include "platform/win32/win32_held_keys.h"

#include <array>

namespace quorvia::win32 {
namespace {

struct Key {
    int virtual_key;
    ModifierKey modifier;
};

// The bit of each key in HeldKeys::_down is its place here.
constexpr std::array<Key, 8> keys{{
    {VK_LCONTROL, ModifierKey::ctrl},
    {VK_RCONTROL, ModifierKey::ctrl},
    {VK_LSHIFT, ModifierKey::maj},
    {VK_RSHIFT, ModifierKey::maj},
    {VK_LMENU, ModifierKey::alt},
    {VK_RMENU, ModifierKey::alt},
    {VK_LWIN, ModifierKey::win},
    {VK_RWIN, ModifierKey::win},
}};

// The right Shift key's scan code; the right Ctrl and Alt keys come with the extended flag.
constexpr DWORD right_shift_scan_code = 0x36;

// The key's place in the table, or -1 for a key that is no modifier.
int place_of(DWORD virtual_key, DWORD scan_code, bool extended) {
    switch (virtual_key) {
    case VK_CONTROL:
        virtual_key = extended ? VK_RCONTROL : VK_LCONTROL;
        break;
    case VK_MENU:
        virtual_key = extended ? VK_RMENU : VK_LMENU;
        break;
    case VK_SHIFT:
        virtual_key = (scan_code & 0xff) == right_shift_scan_code ? VK_RSHIFT : VK_LSHIFT;
        break;
    default:
        break;
    }
    for (std::size_t place = 0; place < keys.size(); ++place) {
        if (static_cast<DWORD>(keys[place].virtual_key) == virtual_key) {
            return static_cast<int>(place);
        }
    }
    return -1;
}

bool is_down(HeldKeys::KeyStateReader key_state, int virtual_key) {
    return (static_cast<unsigned short>(key_state(virtual_key)) & 0x8000U) != 0;
}

} // namespace

HeldKeys::Change HeldKeys::key(DWORD virtual_key, DWORD scan_code, bool extended, bool down) {
    const int place = place_of(virtual_key, scan_code, extended);
    if (place < 0) {
        if (!down) {
            if (virtual_key == _repeating) {
                _repeating = 0;
            }
            return Change::none;
        }
        if (virtual_key == _repeating) {
            return Change::none;
        }
        _repeating = virtual_key;
        return Change::other_key;
    }
    const ModifierSet before = held();
    const auto bit = static_cast<std::uint8_t>(1U << place);
    _down = static_cast<std::uint8_t>(down ? (_down | bit) : (_down & ~bit));
    return held() == before ? Change::none : Change::modifiers;
}

bool HeldKeys::forget_released(KeyStateReader key_state) {
    const ModifierSet before = held();
    for (std::size_t place = 0; place < keys.size(); ++place) {
        const auto bit = static_cast<std::uint8_t>(1U << place);
        if ((_down & bit) != 0 && !is_down(key_state, keys[place].virtual_key)) {
            _down = static_cast<std::uint8_t>(_down & ~bit);
        }
    }
    return held() != before;
}

bool HeldKeys::take_pressed(KeyStateReader key_state) {
    for (std::size_t place = 0; place < keys.size(); ++place) {
        if (is_down(key_state, keys[place].virtual_key)) {
            _down = static_cast<std::uint8_t>(_down | (1U << place));
        }
    }
    return any();
}

ModifierSet HeldKeys::held() const {
    ModifierSet set;
    for (std::size_t place = 0; place < keys.size(); ++place) {
        if ((_down & (1U << place)) != 0) {
            set |= keys[place].modifier;
        }
    }
    return set;
}

} // namespace quorvia::win32
