#pragma once

#include "core/global_shortcut.h"
#include "core/overlay_display.h"
#include "core/status.h"
#include "core/theme.h"

#include <QPoint>

#include <optional>
#include <string_view>
#include <variant>

namespace quorvia {

class ConfigManager;

// One preference: its value as the program uses it (`T`), kept in the settings file under `key`. Its
// default and the rules by which a stored value reads and is written are its row in settings_table.cpp.
template <typename T> struct Setting { std::string_view key; };

// Every preference, in the order in which the settings file holds them. Adding one is a constant here and
// its row in the table.
namespace setting {
// Light only when the stored theme is exactly "light".
inline constexpr Setting<Theme> theme{"theme"};
// The overlay's saved top-left corner, when the stored value converts (window_position.h).
inline constexpr Setting<std::optional<QPoint>> window_position{"window_position"};
// On unless the stored value counts as not given (missing, null, false, 0, "", [] or {}).
inline constexpr Setting<bool> launch_at_startup{"launch_at_startup"};
// While a modifier is held only when the stored value is exactly "while_modifier_held".
inline constexpr Setting<OverlayDisplay> overlay_display{"overlay_display"};
// The keys that open the search from any window: a combination in the shortcut files' notation; none (the
// search opens from the tray menu and `quorvia --search` only) when the stored value counts as not given;
// the default for any other value.
inline constexpr Setting<std::optional<KeyCombination>> search_shortcut{"search_shortcut"};
} // namespace setting

// Any preference's value; a preference of a new type adds its type here.
using SettingValue =
    std::variant<bool, Theme, std::optional<QPoint>, OverlayDisplay, std::optional<KeyCombination>>;

// The preferences as the rest of the program uses them, over the settings store, which keeps the file's
// values exactly as written: each reader's rule is applied here, once.
class Settings {
public:
    explicit Settings(ConfigManager& store);

    template <typename T> T get(const Setting<T>& setting) const { return std::get<T>(_get(setting.key)); }
    // Stores the value; when the file cannot be written, the store keeps what it held.
    template <typename T> Status set(const Setting<T>& setting, const T& value) {
        return _set(setting.key, SettingValue(value));
    }

private:
    SettingValue _get(std::string_view key) const;
    Status _set(std::string_view key, const SettingValue& value);

    ConfigManager& _store;
};

} // namespace quorvia
