#pragma once

#include "core/modifier_keys.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvia {

// The bars of data/sway/quorvia-modifiers.conf: each is hidden, draws nothing, and exists only for the
// bar_state_update events that sway sends when its modifier is pressed and released. Their ids say their
// modifier, as sway's answers do not.
namespace sway_modifier_bars {

// The modifier of one of the program's bars ("quorvia-ctrl", "quorvia-maj", "quorvia-alt", "quorvia-win");
// nothing for any other bar.
std::optional<ModifierKey> modifier_of(std::string_view bar_id);

// A bar_state_update event: the bar's id and whether its modifier is held now.
struct StateUpdate {
    std::string id;
    bool visible_by_modifier = false;
};
// Nothing when the payload is no such event.
std::optional<StateUpdate> parse_state_update(std::string_view payload);

// The ids in the answer to get_bar_config asked without a bar (a JSON array of strings); nothing when the
// answer is no such list.
std::optional<std::vector<std::string>> parse_bar_ids(std::string_view payload);

} // namespace sway_modifier_bars

} // namespace quorvia
