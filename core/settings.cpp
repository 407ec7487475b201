#include "core/settings.h"

#include "core/config_manager.h"
#include "core/settings_table.h"

namespace quorvia {

Settings::Settings(ConfigManager& store) : _store(store) {}

SettingValue Settings::_get(std::string_view key) const {
    const SettingRow* row = setting_row(key);
    return row->read(_store.get(std::string(key)));
}

Status Settings::_set(std::string_view key, const SettingValue& value) {
    const SettingRow* row = setting_row(key);
    return _store.set(std::string(key), row->write(value));
}

} // namespace quorvia
