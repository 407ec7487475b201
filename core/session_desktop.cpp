#include "core/session_desktop.h"

#include "core/environment.h"
#include "core/text.h"

#include <array>

namespace quorvia {
namespace {

// The desktop a name of XDG_CURRENT_DESKTOP or XDG_SESSION_DESKTOP stands for.
std::string desktop_named(std::string_view name) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 7> known{{
        {"gnome", "gnome"},
        {"gnome-classic", "gnome"},
        {"kde", "kde"},
        {"plasma", "kde"},
        {"plasmawayland", "kde"},
        {"xfce", "xfce"},
        {"sway", "sway"},
    }};
    const std::string lower = ascii_lower(name);
    for (const auto& [written, desktop] : known) {
        if (lower == written) {
            return std::string(desktop);
        }
    }
    return {};
}

std::string first_desktop_in(std::string_view names) {
    while (!names.empty()) {
        const auto colon = names.find(':');
        if (auto desktop = desktop_named(names.substr(0, colon)); !desktop.empty()) {
            return desktop;
        }
        names = colon == std::string_view::npos ? std::string_view() : names.substr(colon + 1);
    }
    return {};
}

} // namespace

std::string session_desktop(const SessionClues& clues) {
    if (clues.platform == "windows") {
        return "windows";
    }
    if (auto desktop = first_desktop_in(clues.current_desktop); !desktop.empty()) {
        return desktop;
    }
    if (auto desktop = first_desktop_in(clues.session_desktop); !desktop.empty()) {
        return desktop;
    }
    return clues.sway_socket ? "sway" : std::string();
}

SessionClues session_clues(std::string_view platform) {
    return {std::string(platform), environment_text("XDG_CURRENT_DESKTOP"),
            environment_text("XDG_SESSION_DESKTOP"), !environment_text("SWAYSOCK").empty()};
}

} // namespace quorvia
