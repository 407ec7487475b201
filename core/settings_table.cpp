#include "core/settings_table.h"

#include "core/key_combination.h"
#include "core/window_position.h"

#include <algorithm>

namespace quorvia {

namespace {

template <typename T> const T& held(const SettingValue& value) {
    return std::get<T>(value);
}

std::vector<SettingRow> make_table() {
    return {
        {setting::theme.key, "dark",
         [](const Json& stored) -> SettingValue {
             return stored.is_string() ? theme_from_name(stored.get_ref<const std::string&>()) : Theme::dark;
         },
         [](const SettingValue& value) { return Json(std::string(theme_name(held<Theme>(value)))); }},
        {setting::window_position.key, nullptr,
         [](const Json& stored) -> SettingValue { return saved_position_from(stored); },
         [](const SettingValue& value) {
             const auto& position = held<std::optional<QPoint>>(value);
             return position ? position_value(position->x(), position->y()) : Json();
         }},
        {setting::launch_at_startup.key, true,
         [](const Json& stored) -> SettingValue { return !is_empty_value(&stored); },
         [](const SettingValue& value) { return Json(held<bool>(value)); }},
        {setting::overlay_display.key, "always",
         [](const Json& stored) -> SettingValue {
             return stored.is_string() ? overlay_display_from_name(stored.get_ref<const std::string&>())
                                       : OverlayDisplay::always;
         },
         [](const SettingValue& value) {
             return Json(std::string(overlay_display_name(held<OverlayDisplay>(value))));
         }},
        {setting::search_shortcut.key, key_combination_text(default_search_shortcut()),
         [](const Json& stored) -> SettingValue {
             if (is_empty_value(&stored)) {
                 return std::optional<KeyCombination>();
             }
             const auto keys = stored.is_string()
                                   ? parse_key_combination(stored.get_ref<const std::string&>())
                                   : std::nullopt;
             return keys ? keys : std::optional<KeyCombination>(default_search_shortcut());
         },
         [](const SettingValue& value) {
             const auto& keys = held<std::optional<KeyCombination>>(value);
             return Json(keys ? key_combination_text(*keys) : std::string());
         }},
    };
}

} // namespace

const std::vector<SettingRow>& settings_table() {
    static const std::vector<SettingRow> table = make_table();
    return table;
}

const SettingRow* setting_row(std::string_view key) {
    const auto& table = settings_table();
    const auto it =
        std::find_if(table.begin(), table.end(), [&](const SettingRow& row) { return row.key == key; });
    return it == table.end() ? nullptr : &*it;
}

const Json& settings_defaults() {
    static const Json defaults = [] {
        Json object = Json::object();
        for (const SettingRow& row : settings_table()) {
            object[std::string(row.key)] = row.fallback;
        }
        return object;
    }();
    return defaults;
}

} // namespace quorvia
