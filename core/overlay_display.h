#pragma once

#include <QMetaType>

#include <string_view>

namespace quorvia {

// When the overlay is on the screen: all the time (unless the user hides it), or only while the user holds a
// modifier key, showing the shortcuts made with it.
enum class OverlayDisplay { always, while_modifier_held };

// "always" or "while_modifier_held", the stored form.
std::string_view overlay_display_name(OverlayDisplay display);

// The display of a stored name: exactly "while_modifier_held" shows the overlay while a modifier is held,
// anything else all the time.
OverlayDisplay overlay_display_from_name(std::string_view name);

} // namespace quorvia

Q_DECLARE_METATYPE(quorvia::OverlayDisplay)
