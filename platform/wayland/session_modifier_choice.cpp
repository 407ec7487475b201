#include "platform/wayland/session_modifier_choice.h"

#include "platform/wayland/session_foreground.h"

namespace quorvia {

namespace {

ModifierRoute route_for(ForegroundBackend desktop) {
    switch (desktop) {
    case ForegroundBackend::sway:
        return ModifierRoute::sway;
    case ForegroundBackend::gnome_shell:
        return ModifierRoute::gnome_shell;
    case ForegroundBackend::hyprland:
    case ForegroundBackend::kwin:
    case ForegroundBackend::x11:
    case ForegroundBackend::none:
        break;
    }
    return ModifierRoute::none;
}

} // namespace

SessionModifierChooser::SessionModifierChooser(SessionOffer offer) : _offer(std::move(offer)) {
    const SessionForegroundChooser desktop(_offer);
    _desktop = desktop.backend();
    _waits = desktop.waits_for_bus();
    _route = route_for(_desktop);
}

std::string SessionModifierChooser::route_name() const {
    switch (_route) {
    case ModifierRoute::sway:
        return "sway";
    case ModifierRoute::gnome_shell:
        return "gnome-shell";
    case ModifierRoute::none:
        break;
    }
    return "none";
}

bool SessionModifierChooser::uses_x11() const {
    return _desktop != ForegroundBackend::none;
}

std::string SessionModifierChooser::why_not() const {
    if (_waits) {
        return "Quorvia cherche encore comment voir les touches de modification sur ce bureau.";
    }
    switch (_desktop) {
    case ForegroundBackend::kwin:
        return "Sous KDE Plasma en Wayland, Quorvia ne voit pas les touches de modification : KWin n'offre "
               "aucun moyen de les suivre.";
    case ForegroundBackend::hyprland:
        return "Sous Hyprland, Quorvia ne sait pas encore voir les touches de modification.";
    case ForegroundBackend::none:
        return "QUORVIA_BACKEND vaut « none » : Quorvia ne voit pas les touches de modification.";
    case ForegroundBackend::x11:
        if (!_offer.wayland_display.empty()) {
            return "Sur ce bureau Wayland, Quorvia ne voit pas les touches de modification tenues dans les "
                   "programmes Wayland.";
        }
        return "Quorvia ne voit pas encore les touches de modification sur ce bureau X11.";
    case ForegroundBackend::sway:
    case ForegroundBackend::gnome_shell:
        break;
    }
    return {};
}

} // namespace quorvia
