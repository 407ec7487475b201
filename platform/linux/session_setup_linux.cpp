#include "platform/session_setup.h"

#include "core/environment.h"

#include <xcb/xcb.h>

#include <cstdlib>

namespace quorvia {

void prepare_gui_session() {
    // A native Wayland client cannot place or move its own windows, so the overlay could neither open
    // at its saved place nor be dragged; XWayland can do both.
    if (!environment_text("DISPLAY").empty() && environment_text("QT_QPA_PLATFORM").empty()) {
        setenv("QT_QPA_PLATFORM", "xcb", 0);
    }
}

std::optional<std::string> display_problem() {
    const std::string platform = environment_text("QT_QPA_PLATFORM");
    const std::string display = environment_text("DISPLAY");
    if (!platform.empty() && !platform.starts_with("xcb")) {
        return std::nullopt; // offscreen, a native Wayland session: Qt checks those itself
    }
    if (display.empty()) {
        if (platform.empty() && !environment_text("WAYLAND_DISPLAY").empty()) {
            return std::nullopt; // Qt's own choice, a native Wayland window
        }
        return std::string(platform.empty() ? "aucun écran n'est indiqué (ni DISPLAY ni WAYLAND_DISPLAY)"
                                            : "aucun écran X11 n'est indiqué (DISPLAY)");
    }
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const int error = xcb_connection_has_error(connection);
    xcb_disconnect(connection);
    if (error == 0) {
        return std::nullopt;
    }
    return "l'écran X11 « " + display + " » (DISPLAY) ne répond pas";
}

std::string desktop_session_key() {
    return "session=" + environment_text("XDG_SESSION_ID") + ";display=" + environment_text("DISPLAY") +
           ";wayland=" + environment_text("WAYLAND_DISPLAY");
}

} // namespace quorvia
