#pragma once

#include "core/modifier_keys.h"
#include "platform/win32/win32_api.h"

#include <optional>
#include <string_view>

namespace quorvia::win32 {

// The virtual-key code of one key in the shortcut files' notation ("K", "F12", "Espace", "Pg préc", "←"),
// or nothing for a name Windows has no key for; a punctuation character is looked up in the keyboard
// layout in force, and only where it is typed without modifiers.
std::optional<UINT> virtual_key(std::string_view key);

// RegisterHotKey's modifier flags for these modifier keys.
UINT hot_key_modifiers(ModifierSet modifiers);

} // namespace quorvia::win32
