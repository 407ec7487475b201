#include "platform/wayland/sway_ipc/sway_modifier_bars.h"

#include "core/json_document.h"

#include <array>
#include <utility>

namespace quorvia::sway_modifier_bars {

namespace {

constexpr std::array<std::pair<std::string_view, ModifierKey>, 4> bars{{
    {"quorvia-ctrl", ModifierKey::ctrl},
    {"quorvia-maj", ModifierKey::maj},
    {"quorvia-alt", ModifierKey::alt},
    {"quorvia-win", ModifierKey::win},
}};

Json json(std::string_view payload) {
    auto document = parse_json_document(payload);
    return document ? std::move(*document) : Json();
}

} // namespace

std::optional<ModifierKey> modifier_of(std::string_view bar_id) {
    for (const auto& [id, key] : bars) {
        if (id == bar_id) {
            return key;
        }
    }
    return std::nullopt;
}

std::optional<StateUpdate> parse_state_update(std::string_view payload) {
    const auto event = json(payload);
    const Json* id = json_member(event, "id");
    const Json* visible = json_member(event, "visible_by_modifier");
    if (!id || !id->is_string() || !visible || !visible->is_boolean()) {
        return std::nullopt;
    }
    return StateUpdate{id->get<std::string>(), visible->get<bool>()};
}

std::optional<std::vector<std::string>> parse_bar_ids(std::string_view payload) {
    const auto answer = json(payload);
    if (!answer.is_array()) {
        return std::nullopt;
    }
    std::vector<std::string> ids;
    for (const auto& id : answer) {
        if (!id.is_string()) {
            return std::nullopt;
        }
        ids.push_back(id.get<std::string>());
    }
    return ids;
}

} // namespace quorvia::sway_modifier_bars
