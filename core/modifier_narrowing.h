#pragma once

#include "core/modifier_keys.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace quorvia {

// Which shortcuts the held modifier keys narrow the overlay to, and how the overlay says so.

// The modifier a key name stands for: the notation's "Ctrl", "Maj", "Alt" and "Win", and the names other
// notations give them (Shift, Control, Super, Cmd …), in any letter case; nothing for any other key.
std::optional<ModifierKey> modifier_key_named(QStringView name);

// The modifiers of the first combination of a key text: "Ctrl+Maj+S" is made with Ctrl and Maj, the sequence
// "Ctrl+K, Ctrl+S" with Ctrl, "Ctrl++" (the plus key) with Ctrl, "Maj" alone with Maj.
ModifierSet first_combination_modifiers(QStringView keys);

// Whether the keys are made with every one of the held modifiers (and maybe others): Ctrl+Maj+S is made
// with Ctrl, Alt+F4 is not.
bool made_with(QStringView keys, ModifierSet held);

// The held modifiers as the title shows them, in the order Ctrl, Maj, Alt, Win: "Ctrl+Maj".
QString modifier_names(ModifierSet held);

// What follows the application's name in the title while modifiers are held: " · Ctrl+Maj".
QString held_title_note(ModifierSet held);

// The line the overlay shows when no shortcut of the application is made with the held modifiers.
QString nothing_made_with(ModifierSet held);

} // namespace quorvia
