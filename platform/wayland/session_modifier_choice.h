#pragma once

#include "platform/wayland/session_offer.h"

#include <string>

namespace quorvia {

// The compositor's own route to the modifier keys held: sway's bars, GNOME Shell's extension, or none.
enum class ModifierRoute { sway, gnome_shell, none };

// Picks how the held modifier keys are seen, on the desktop whose windows are followed (the choice of
// SessionForegroundChooser, QUORVIA_BACKEND included): sway's bars on sway, the extension on GNOME Shell.
// Both see every application, native or Xwayland. Elsewhere no compositor route is known, and the X11 route
// (XKB state, which on a Wayland desktop sees only the keys aimed at Xwayland programs) is all there is.
class SessionModifierChooser {
public:
    explicit SessionModifierChooser(SessionOffer offer);

    ModifierRoute route() const { return _route; }
    // "sway", "gnome-shell" or "none".
    std::string route_name() const;
    // Whether the X11 route may be followed when the compositor's route does not see the modifiers.
    bool uses_x11() const;
    // Whether the choice hangs on who is on the session bus, not yet known.
    bool waits_for_bus() const { return _waits; }
    // Why the modifiers are not seen when no compositor route is chosen, in one French sentence for the
    // settings window.
    std::string why_not() const;

private:
    SessionOffer _offer;
    ForegroundBackend _desktop;
    ModifierRoute _route;
    bool _waits;
};

} // namespace quorvia
