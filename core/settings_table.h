#pragma once

#include "core/json_document.h"
#include "core/settings.h"

#include <string_view>
#include <vector>

namespace quorvia {

// One row of the settings table: a preference's key, its default as the file holds it, how a stored value
// reads (whatever the file holds, it gives a value) and its stored form.
struct SettingRow {
    std::string_view key;
    Json fallback;
    SettingValue (*read)(const Json& stored);
    Json (*write)(const SettingValue& value);
};

// Every preference, in the file's order.
const std::vector<SettingRow>& settings_table();

// The row of a key; nullptr for a key that is no preference.
const SettingRow* setting_row(std::string_view key);

// The defaults as the file holds them, in the file's order: what the store holds before it reads a file.
const Json& settings_defaults();

} // namespace quorvia
