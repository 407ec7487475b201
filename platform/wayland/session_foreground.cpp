#include "platform/wayland/session_foreground.h"

namespace quorvia {

namespace {

bool sway_usable(const SessionOffer& offer) {
    return !offer.swaysock.empty() && !offer.sway_silent;
}

bool hyprland_usable(const SessionOffer& offer) {
    return !offer.hyprland_folder.empty() && !offer.hyprland_silent;
}

ForegroundBackend forced_backend(const SessionOffer& offer, ForegroundBackend forced) {
    switch (forced) {
    case ForegroundBackend::sway:
        return sway_usable(offer) ? forced : ForegroundBackend::x11;
    case ForegroundBackend::hyprland:
        return hyprland_usable(offer) ? forced : ForegroundBackend::x11;
    case ForegroundBackend::kwin:
        return offer.kwin_silent ? ForegroundBackend::x11 : forced;
    case ForegroundBackend::gnome_shell:
    case ForegroundBackend::x11:
    case ForegroundBackend::none:
        break;
    }
    return forced;
}

ForegroundBackend backend_for(const SessionOffer& offer) {
    if (offer.forced) {
        return forced_backend(offer, *offer.forced);
    }
    if (sway_usable(offer)) {
        return ForegroundBackend::sway;
    }
    if (hyprland_usable(offer)) {
        return ForegroundBackend::hyprland;
    }
    if (offer.wayland_display.empty() || !offer.bus_known) {
        return ForegroundBackend::x11;
    }
    if (offer.kwin_on_bus && !offer.kwin_silent) {
        return ForegroundBackend::kwin;
    }
    if (offer.focus_extension_on_bus || offer.gnome_shell_on_bus) {
        return ForegroundBackend::gnome_shell;
    }
    return ForegroundBackend::x11;
}

std::string quoted(const std::string& text) {
    std::string result = "« ";
    result += text;
    result += " »";
    return result;
}

} // namespace

SessionForegroundChooser::SessionForegroundChooser(SessionOffer offer)
    : _offer(std::move(offer)), _backend(backend_for(_offer)) {}

std::string SessionForegroundChooser::backend_name() const {
    switch (_backend) {
    case ForegroundBackend::sway:
        return "sway";
    case ForegroundBackend::hyprland:
        return "hyprland";
    case ForegroundBackend::kwin:
        return "kwin";
    case ForegroundBackend::gnome_shell:
        return "gnome-shell";
    case ForegroundBackend::none:
        return "none";
    case ForegroundBackend::x11:
        break;
    }
    return "x11";
}

bool SessionForegroundChooser::waits_for_bus() const {
    if (_offer.bus_known) {
        return false;
    }
    // Forced onto GNOME Shell, only the bus tells whether the extension is there to follow more than X11.
    if (_offer.forced) {
        return _backend == ForegroundBackend::gnome_shell;
    }
    return _backend == ForegroundBackend::x11 && !_offer.wayland_display.empty();
}

std::optional<std::string> SessionForegroundChooser::limitation() const {
    if (_backend == ForegroundBackend::gnome_shell && !_offer.focus_extension_on_bus) {
        return "Sur ce bureau, Quorvia ne peut suivre que les programmes X11 : activez l'extension GNOME "
               "Shell de Quorvia pour suivre aussi les autres.";
    }
    // Forced onto X11, the user knows.
    if (_backend == ForegroundBackend::x11 && !_offer.wayland_display.empty() && !waits_for_bus() &&
        _offer.forced != ForegroundBackend::x11) {
        return "Sur ce bureau, Quorvia ne peut suivre que les programmes X11.";
    }
    return std::nullopt;
}

std::string SessionForegroundChooser::_followed_instead() const {
    switch (_backend) {
    case ForegroundBackend::sway:
        return "Quorvia suit les fenêtres par sway.";
    case ForegroundBackend::hyprland:
        return "Quorvia suit les fenêtres par Hyprland.";
    case ForegroundBackend::kwin:
        return "Quorvia suit les fenêtres par KWin.";
    case ForegroundBackend::gnome_shell:
        return "Quorvia suit les fenêtres par GNOME Shell.";
    case ForegroundBackend::x11:
    case ForegroundBackend::none:
        break;
    }
    return _offer.wayland_display.empty() ? "Quorvia suit les programmes X11."
                                          : "sur ce bureau, Quorvia ne peut suivre que les programmes X11.";
}

std::vector<std::string> SessionForegroundChooser::notices() const {
    if (waits_for_bus()) {
        return {};
    }
    std::vector<std::string> lines;
    const std::string instead = " : " + _followed_instead();
    const auto unset = [&](const char* backend, const char* variable) {
        std::string line = backend_variable;
        line += " demande ";
        line += backend;
        line += ", mais ";
        line += variable;
        line += " n'est pas défini";
        lines.push_back(line + instead);
    };
    if (_offer.forced == ForegroundBackend::sway && _offer.swaysock.empty()) {
        unset("sway", "SWAYSOCK");
    }
    if (_offer.forced == ForegroundBackend::hyprland && _offer.hyprland_signature.empty()) {
        unset("Hyprland", "HYPRLAND_INSTANCE_SIGNATURE");
    }
    if (!_offer.swaysock.empty() && _offer.sway_silent) {
        lines.push_back("sway ne répond pas sur " + quoted(_offer.swaysock) + " (SWAYSOCK)" + instead);
    }
    // With another back-end forced, Hyprland was never a choice: its signature goes unmentioned.
    const bool hyprland_tried = !_offer.forced || _offer.forced == ForegroundBackend::hyprland;
    if (hyprland_tried && !_offer.hyprland_signature.empty() && !hyprland_usable(_offer)) {
        const std::string signature = quoted(_offer.hyprland_signature) + " (HYPRLAND_INSTANCE_SIGNATURE)";
        lines.push_back(_offer.hyprland_folder.empty() && _offer.hyprland_folder_shared
                            ? "les sockets de Hyprland pour " + signature +
                                  " sont dans un dossier que d'autres utilisateurs peuvent modifier" + instead
                            : "Hyprland ne répond pas pour " + signature + instead);
    }
    if (_offer.kwin_silent) {
        lines.push_back("KWin ne répond pas sur le bus de session" + instead);
    }
    // Passed over for the X11 desktop of a Wayland session, a compositor's line has said the limitation.
    const bool said = !lines.empty() && _backend == ForegroundBackend::x11;
    if (const auto limited = limitation(); limited && !said) {
        lines.push_back(*limited);
    }
    return lines;
}

} // namespace quorvia
