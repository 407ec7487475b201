#pragma once

#include "core/global_shortcut.h"

#include <optional>
#include <string>
#include <string_view>

namespace quorvia {

// A global shortcut's keys in the shortcut files' notation, as the settings file keeps them.

// The combination a text names: modifiers joined by "+" (Ctrl, Maj, Alt, Win, or the names other notations
// give them, in any order and letter case) and one last key ("K", "F12", "Espace", "Échap", an arrow...).
// Nothing for anything else, and for a combination without Ctrl, Alt or Win: bound alone or with Maj only,
// it would take keys that are typed as text.
std::optional<KeyCombination> parse_key_combination(std::string_view text);

// The combination as the files write it, modifiers in the order Ctrl, Alt, Maj, Win: "Ctrl+Alt+Maj+K".
std::string key_combination_text(const KeyCombination& keys);

// The combination the search opens with until the user chooses another; none of the desktops the program
// knows binds it by default.
KeyCombination default_search_shortcut();

} // namespace quorvia
