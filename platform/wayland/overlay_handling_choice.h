#pragma once

#include "core/overlay_handling.h"
#include "platform/wayland/session_offer.h"

namespace quorvia {

// How the overlay is handled on the session's desktop: by itself on the wlroots compositors (sway's and
// Hyprland's sockets are named in a Wayland session), by the window manager everywhere else. Which back-end
// follows the window in front does not matter: the overlay is drawn by the compositor whatever follows it.
OverlayHandling overlay_handling_for(const SessionOffer& offer);

} // namespace quorvia
