#include "core/overlay_display.h"

namespace quorvia {

std::string_view overlay_display_name(OverlayDisplay display) {
    return display == OverlayDisplay::while_modifier_held ? "while_modifier_held" : "always";
}

OverlayDisplay overlay_display_from_name(std::string_view name) {
    return name == "while_modifier_held" ? OverlayDisplay::while_modifier_held : OverlayDisplay::always;
}

} // namespace quorvia
