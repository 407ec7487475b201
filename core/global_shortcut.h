#pragma once

#include "core/modifier_keys.h"

#include <cstdint>
#include <functional>
#include <string>

namespace quorvia {

// One key pressed with modifiers, as the shortcut files write it ("Ctrl+Alt+K"): the modifiers, and the one
// key in the files' notation ("K", "F12", "Espace", "Échap"...).
struct KeyCombination {
    ModifierSet modifiers = {};
    std::string key;

    friend bool operator==(const KeyCombination&, const KeyCombination&) = default;
};

// How binding a global shortcut ended.
enum class ShortcutBinding : std::uint8_t {
    bound,           // every press now reaches the program, whatever window has the keyboard
    taken_elsewhere, // another program holds this combination
    unavailable,     // this desktop lets no program bind one, or the combination cannot be bound here
};

// A keyboard shortcut that reaches the program whatever window has the keyboard, for as long as it is bound,
// and never swallows another key: one implementation per route (an X11 key grab, Windows' hot keys, KDE's
// global shortcut service), and one that binds nothing. Nothing here throws or waits: answers come later, on
// the user-interface thread.
class GlobalShortcut {
public:
    GlobalShortcut() = default;
    GlobalShortcut(const GlobalShortcut&) = delete;
    GlobalShortcut& operator=(const GlobalShortcut&) = delete;
    virtual ~GlobalShortcut() = default;

    // Why no program can bind a shortcut on this desktop, in French (the desktop's own key bindings can run
    // `quorvia --search` instead); empty where binding is possible.
    virtual std::string why_not() const = 0;
    // Binds `keys` in place of whatever was bound, and tells `done` once how that ended. After `bound`, each
    // press calls the function given to watch_presses.
    virtual void bind(const KeyCombination& keys, std::function<void(ShortcutBinding)> done) = 0;
    // Gives the bound combination back; nothing happens when none is bound.
    virtual void unbind() = 0;
    // Calls `pressed` at each press of the bound combination; with an empty function, stops.
    virtual void watch_presses(std::function<void()> pressed) = 0;
};

} // namespace quorvia
