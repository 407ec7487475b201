#pragma once

#include <filesystem>
#include <optional>

namespace quorvia {

// Where the settings file lives. When the place comes from the home folder, that folder must exist: the
// program creates its own folders below a home, never a home that is not there. A folder named by
// APPDATA or XDG_CONFIG_HOME is created when missing, as those variables ask.
struct SettingsLocation {
    std::filesystem::path file;
    std::optional<std::filesystem::path> home;
};

// %APPDATA%\Quorvia\config.json when APPDATA is set; else $XDG_CONFIG_HOME/Quorvia/config.json when that is
// an absolute path; else <home>/.config/Quorvia/config.json, the home folder coming from HOME or, when HOME
// is unset or empty, from the user database. Nothing when no home can be found.
std::optional<SettingsLocation> settings_location();

// The folder of the user's own shortcut files: "shortcuts" beside the settings file, so Quorvia/shortcuts
// wherever the settings live.
std::filesystem::path user_shortcuts_folder(const std::filesystem::path& settings_file);

// The folder for what the program keeps only to start faster, and may lose: %LOCALAPPDATA%\Quorvia when
// LOCALAPPDATA is set; else $XDG_CACHE_HOME/Quorvia when that is an absolute path; else
// <home>/.cache/Quorvia. Nothing when no home can be found.
std::optional<std::filesystem::path> cache_folder();

} // namespace quorvia
