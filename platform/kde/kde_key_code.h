#pragma once

#include "core/global_shortcut.h"

#include <optional>

namespace quorvia {

// A combination as KDE's global shortcut service holds one key of a sequence: a Qt key code with Qt's
// modifier bits; nothing for a key Qt has no code for.
std::optional<int> kde_key_code(const KeyCombination& keys);

} // namespace quorvia
