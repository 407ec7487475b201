#pragma once

#include "platform/wayland/session_offer.h"

#include <optional>
#include <string_view>

namespace quorvia {

// Whether the desktop is KDE Plasma, whose global shortcut service then binds the program's shortcut, on
// X11 as on Wayland: $XDG_CURRENT_DESKTOP (a list separated by colons) names KDE, or the user forces the
// KWin back-end. Forcing another back-end leaves KDE's service aside.
bool is_kde_session(std::string_view current_desktop, std::optional<ForegroundBackend> forced);

} // namespace quorvia
