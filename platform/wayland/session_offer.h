#pragma once

#include "platform/backend_choice.h"

#include <array>
#include <optional>
#include <string>

namespace quorvia {

enum class ForegroundBackend { sway, hyprland, kwin, gnome_shell, x11, none };

// The values of QUORVIA_BACKEND on Linux.
inline constexpr std::array<BackendName<ForegroundBackend>, 6> linux_backend_names{{
    {"x11", ForegroundBackend::x11},
    {"sway", ForegroundBackend::sway},
    {"hyprland", ForegroundBackend::hyprland},
    {"kwin", ForegroundBackend::kwin},
    {"gnome", ForegroundBackend::gnome_shell},
    {"none", ForegroundBackend::none},
}};

// What the desktop session offers for following the window in front: the compositors' sockets from the
// environment, and, on a Wayland session, who is on the session bus once the bus has said so. It grows as
// the session answers: a compositor whose socket or signature answers nothing is marked silent.
struct SessionOffer {
    std::string swaysock;           // $SWAYSOCK
    std::string hyprland_signature; // $HYPRLAND_INSTANCE_SIGNATURE
    // The folder of Hyprland's sockets for that signature, when it and the folder above it are the user's
    // own and nobody else may write there; empty otherwise.
    std::string hyprland_folder;
    // A folder for the signature exists, but someone else could have made or changed it.
    bool hyprland_folder_shared = false;
    std::string runtime_dir;     // $XDG_RUNTIME_DIR
    std::string wayland_display; // $WAYLAND_DISPLAY
    // The back-end the user forces ($QUORVIA_BACKEND); nothing when the program chooses.
    std::optional<ForegroundBackend> forced;

    // Whether a session bus has said who is on it; also set when there is no bus to ask (nobody then).
    bool bus_known = false;
    bool kwin_on_bus = false;            // org.kde.KWin
    bool gnome_shell_on_bus = false;     // org.gnome.Shell
    bool focus_extension_on_bus = false; // the project's GNOME Shell extension

    // Compositors that were tried and never answered.
    bool sway_silent = false;
    bool hyprland_silent = false;
    bool kwin_silent = false;

    // From this process's environment and the file system, without asking anyone. The bus counts as known
    // (with nobody on it) when the session has none (no DBUS_SESSION_BUS_ADDRESS, no $XDG_RUNTIME_DIR/bus),
    // so that asking never starts a bus.
    static SessionOffer from_environment();
};

} // namespace quorvia
