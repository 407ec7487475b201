#include "core/settings_location.h"

#include "core/environment.h"
#include "core/file_system.h"

namespace quorvia {

std::optional<SettingsLocation> settings_location() {
    // APPDATA wins on every system, which is also how tests keep away from the real profile.
    // A relative folder would put the file wherever the program happens to be started: ignored, as the
    // XDG rules ignore a relative XDG_CONFIG_HOME.
    if (auto appdata = environment_path("APPDATA"); appdata && appdata->is_absolute()) {
        return SettingsLocation{*appdata / "Quorvia" / "config.json", std::nullopt};
    }
    if (auto config = environment_path("XDG_CONFIG_HOME"); config && config->is_absolute()) {
        return SettingsLocation{*config / "Quorvia" / "config.json", std::nullopt};
    }
    if (auto home = user_home_folder(); home && home->is_absolute()) {
        return SettingsLocation{*home / ".config" / "Quorvia" / "config.json", *home};
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> cache_folder() {
    for (const char* variable : {"LOCALAPPDATA", "XDG_CACHE_HOME"}) {
        if (auto folder = environment_path(variable); folder && folder->is_absolute()) {
            return *folder / "Quorvia";
        }
    }
    if (auto home = user_home_folder(); home && home->is_absolute()) {
        return *home / ".cache" / "Quorvia";
    }
    return std::nullopt;
}

std::filesystem::path user_shortcuts_folder(const std::filesystem::path& settings_file) {
    return settings_file.parent_path() / "shortcuts";
}

} // namespace quorvia
