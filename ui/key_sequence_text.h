#pragma once

#include "core/global_shortcut.h"

#include <QKeySequence>

#include <optional>

namespace quorvia {

// The keys Qt reports (the settings window's key field) as a global shortcut's keys in the files' notation.

// The first combination of `sequence`; nothing for a key the notation has no name for, and for a
// combination that could not be a global shortcut (no Ctrl, Alt or Win).
std::optional<KeyCombination> combination_of(const QKeySequence& sequence);

} // namespace quorvia
