#pragma once

#include <string>
#include <string_view>

namespace quorvia {

// What the session says of the desktop the user runs.
struct SessionClues {
    std::string platform;        // "windows" or "linux"
    std::string current_desktop; // XDG_CURRENT_DESKTOP: names separated by colons, most specific first
    std::string session_desktop; // XDG_SESSION_DESKTOP
    bool sway_socket = false;    // SWAYSOCK is set: sway runs the session
};

// The desktop whose own shortcut sheet is shown while the desktop itself is in front: "windows", "gnome",
// "kde", "xfce" or "sway"; empty when the session names none of them.
std::string session_desktop(const SessionClues& clues);

// The clues of this session, read from the environment.
SessionClues session_clues(std::string_view platform);

} // namespace quorvia
