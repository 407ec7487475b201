#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace quorvia {

// The focused window as a compositor reports it.
struct ReportedWindow {
    // The compositor's own name for the window (a container id, an address, a uuid), so that a new window
    // of the same process counts as a change.
    std::string key;
    // The owning process, when the compositor knows it (0 and negative numbers count as unknown).
    std::optional<std::int64_t> pid;
    // The Wayland app_id, or the X11 class of an Xwayland window; empty when the client set none.
    std::string app_id;
    // The window's title, where the compositor tells it (sway, Hyprland); empty otherwise.
    std::string title;

    bool operator==(const ReportedWindow&) const = default;
};

} // namespace quorvia
