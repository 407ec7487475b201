#include "platform/wayland/sway_ipc/sway_modifier_bars.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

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

QJsonDocument json(std::string_view payload) {
    return QJsonDocument::fromJson(
        QByteArray::fromRawData(payload.data(), static_cast<qsizetype>(payload.size())));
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
    const auto event = json(payload).object();
    const auto id = event.value("id");
    const auto visible = event.value("visible_by_modifier");
    if (!id.isString() || !visible.isBool()) {
        return std::nullopt;
    }
    return StateUpdate{id.toString().toStdString(), visible.toBool()};
}

std::optional<std::vector<std::string>> parse_bar_ids(std::string_view payload) {
    const auto answer = json(payload);
    if (!answer.isArray()) {
        return std::nullopt;
    }
    std::vector<std::string> ids;
    for (const auto& id : answer.array()) {
        if (!id.isString()) {
            return std::nullopt;
        }
        ids.push_back(id.toString().toStdString());
    }
    return ids;
}

} // namespace quorvia::sway_modifier_bars
