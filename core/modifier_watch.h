#pragma once

#include "core/modifier_keys.h"

#include <functional>
#include <string>

namespace quorvia {

// What a route that sees the keyboard tells: the modifiers held now, or that another key went down.
struct ModifierEvent {
    enum class Kind : std::uint8_t { modifiers_changed, other_key_pressed };

    Kind kind = Kind::modifiers_changed;
    // The modifiers held after the event (also for another key, when the route knows them).
    ModifierSet held = {};
};

// A way of seeing which modifier keys the user holds in whatever application is in front, without ever
// grabbing the keyboard, delaying or swallowing a key: one implementation per route (the X11 keyboard
// extension's state, a Windows low-level hook, a sway bar's modifier, the GNOME Shell extension), and a
// route that sees nothing. Nothing here throws.
class ModifierWatch {
public:
    ModifierWatch() = default;
    ModifierWatch(const ModifierWatch&) = delete;
    ModifierWatch& operator=(const ModifierWatch&) = delete;
    virtual ~ModifierWatch() = default;

    // Whether this route sees the modifiers on this desktop now. A route that cannot may still become
    // able to later (a compositor that starts answering): it then says so through `watch`.
    virtual bool sees_modifiers() const = 0;
    // What the user should know in the settings window, in French: why the modifiers cannot be seen here,
    // or what of them cannot (the programs of a Wayland desktop other than its X11 ones); empty when every
    // key held in any program is seen.
    virtual std::string why_not() const = 0;
    // Calls `event` on the user-interface thread at every change of the held modifiers and, where the route
    // can tell, at every press of another key; with an empty function, stops. A route that sees nothing
    // never calls it.
    virtual void watch(std::function<void(const ModifierEvent&)> event) = 0;
};

} // namespace quorvia
