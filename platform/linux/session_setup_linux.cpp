#include "platform/session_setup.h"

#include <cstdlib>

namespace quorvia {

void prepare_gui_session() {
    // A native Wayland client cannot place or move its own windows, so the overlay could neither open
    // at its saved place nor be dragged; XWayland can do both.
    const char* display = std::getenv("DISPLAY");
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (display && *display && !(platform && *platform)) {
        setenv("QT_QPA_PLATFORM", "xcb", 0);
    }
}

} // namespace quorvia
