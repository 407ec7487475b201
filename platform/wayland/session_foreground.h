#pragma once

#include "platform/wayland/session_offer.h"

#include <optional>
#include <string>
#include <vector>

namespace quorvia {

// Picks how the window in front is followed, from what the session offers so far: sway's IPC when
// $SWAYSOCK is set, Hyprland's when $HYPRLAND_INSTANCE_SIGNATURE is, then on a Wayland session KWin's
// scripting when KWin is on the session bus, the project's extension on GNOME Shell, and otherwise the X11
// desktop (of Xwayland on a Wayland session, where native programs then stay out of sight). A compositor
// that never answered is passed over for the next one. While the bus has not said who is on it, the X11
// desktop is followed and nothing is said yet.
//
// A back-end the user forces (QUORVIA_BACKEND) is taken without looking further, and without waiting for
// the bus; when it cannot be used or never answers, the X11 desktop is followed instead.
class SessionForegroundChooser {
public:
    explicit SessionForegroundChooser(SessionOffer offer);

    ForegroundBackend backend() const { return _backend; }
    // "sway", "hyprland", "kwin", "gnome-shell", "x11" or "none".
    std::string backend_name() const;
    // Whether the choice hangs on who is on the session bus, not yet known.
    bool waits_for_bus() const;
    // What the user should know about this desktop, in a sentence for standard error and the tray's
    // tooltip: set when only X11 programs can be followed on a Wayland session.
    std::optional<std::string> limitation() const;
    // Everything the user should hear of: a line for each compositor passed over (saying what is followed
    // instead), then the limitation unless such a line said it already. Nothing while the bus is awaited.
    std::vector<std::string> notices() const;

private:
    std::string _followed_instead() const;

    SessionOffer _offer;
    ForegroundBackend _backend;
};

} // namespace quorvia
