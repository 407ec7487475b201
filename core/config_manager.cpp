#include "core/config_manager.h"

#include "core/settings_writer.h"
#include "platform/executable_path.h"

#include <QByteArray>
#include <QSaveFile>
#include <QString>

#include <cstdlib>
#include <system_error>

namespace quorvia {

const Json _DEFAULTS = {{"theme", "dark"}, {"window_position", nullptr}, {"launch_at_startup", true}};

namespace {

std::filesystem::path env_path(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? std::filesystem::path(value) : std::filesystem::path();
}

} // namespace

ConfigManager::ConfigManager() : _data(_DEFAULTS), _path(_config_path()) {
    _load();
}

std::filesystem::path ConfigManager::_config_path() {
    // APPDATA wins on every system, which is also how tests keep away from the real profile.
    std::filesystem::path folder = env_path("APPDATA");
    if (folder.empty()) {
        folder = env_path("XDG_CONFIG_HOME");
        if (folder.empty() || !folder.is_absolute()) {
            folder = env_path("HOME") / ".config";
        }
    }
    return folder / "Quorvia" / "config.json";
}

Json ConfigManager::get(const std::string& key) const {
    const Json* value = json_member(_data, key);
    return value ? *value : Json();
}

Status ConfigManager::set(const std::string& key, Json value) {
    _data[key] = std::move(value);
    return _save();
}

Json ConfigManager::get_all() const {
    return _data;
}

void ConfigManager::_load() {
    std::error_code error;
    if (!std::filesystem::is_regular_file(_path, error)) {
        return;
    }
    const auto parsed = read_json_file(path_to_utf8(_path));
    if (!parsed || !parsed->is_object()) {
        return;
    }
    for (const auto& [key, value] : parsed->items()) {
        if (_DEFAULTS.contains(key)) {
            _data[key] = value;
        }
    }
}

Status ConfigManager::_save() const {
    std::error_code error;
    std::filesystem::create_directories(_path.parent_path(), error);
    if (error) {
        return Status::failure("cannot create " + path_to_utf8(_path.parent_path()) + ": " + error.message());
    }
    // A new file renamed over the old one: a crash or a full disk never leaves half a settings file.
    QSaveFile file(QString::fromStdString(path_to_utf8(_path)));
    if (!file.open(QIODevice::WriteOnly)) {
        return Status::failure(file.errorString().toStdString());
    }
    const std::string text = write_settings_text(_data);
    // The explicit flush: a write refused only when the buffer is flushed (a full disk) would pass
    // unnoticed through commit(), which then renames the short new file over the old one.
    if (file.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size()) ||
        !file.flush()) {
        file.cancelWriting();
        return Status::failure(file.errorString().toStdString());
    }
    if (!file.commit()) {
        return Status::failure(file.errorString().toStdString());
    }
    return Status::success();
}

} // namespace quorvia
