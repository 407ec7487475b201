#include "platform/wayland/overlay_handling_choice.h"

namespace quorvia {

OverlayHandling overlay_handling_for(const SessionOffer& offer) {
    const bool wlroots = !offer.swaysock.empty() || !offer.hyprland_signature.empty();
    return wlroots && !offer.wayland_display.empty() ? OverlayHandling::self : OverlayHandling::window_manager;
}

} // namespace quorvia
