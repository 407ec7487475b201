#include "platform/wayland/session_offer.h"

#include "core/environment.h"
#include "core/file_system.h"

#include <filesystem>
#include <vector>

namespace quorvia {

namespace {

// One name, not a path: a signature cannot lead out of the folder it is looked up in.
bool is_plain_name(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

// Hyprland keeps its sockets in the runtime folder since 0.40, in /tmp/hypr before. Either is used only when
// nobody but the user could have made or changed it or the folder it is in: another user could otherwise
// put sockets of their own there and speak for the compositor.
void find_hyprland_folder(SessionOffer& offer) {
    if (!is_plain_name(offer.hyprland_signature)) {
        return;
    }
    std::vector<std::filesystem::path> parents;
    if (!offer.runtime_dir.empty()) {
        parents.push_back(std::filesystem::path(offer.runtime_dir) / "hypr");
    }
    parents.emplace_back("/tmp/hypr");
    for (const auto& parent : parents) {
        const auto folder = parent / offer.hyprland_signature;
        std::error_code error;
        if (!std::filesystem::exists(std::filesystem::symlink_status(folder, error))) {
            continue;
        }
        if (is_private_folder(parent) && is_private_folder(folder)) {
            offer.hyprland_folder = folder.string();
            return;
        }
        offer.hyprland_folder_shared = true;
    }
}

} // namespace

SessionOffer SessionOffer::from_environment() {
    SessionOffer offer;
    offer.swaysock = environment_text("SWAYSOCK");
    offer.hyprland_signature = environment_text("HYPRLAND_INSTANCE_SIGNATURE");
    offer.runtime_dir = environment_text("XDG_RUNTIME_DIR");
    offer.wayland_display = environment_text("WAYLAND_DISPLAY");
    offer.forced = backend_choice(environment_text(backend_variable), linux_backend_names).forced;
    find_hyprland_folder(offer);
    std::error_code error;
    const bool has_bus = !environment_text("DBUS_SESSION_BUS_ADDRESS").empty() ||
                         (!offer.runtime_dir.empty() &&
                          std::filesystem::exists(std::filesystem::path(offer.runtime_dir) / "bus", error));
    offer.bus_known = !has_bus;
    return offer;
}

} // namespace quorvia
