#pragma once

#include "core/json_document.h"
#include "core/settings_location.h"
#include "core/status.h"

#include <filesystem>
#include <optional>
#include <string>

namespace quorvia {

// The user's preferences, kept in one JSON file that is read at start and rewritten whole at every change.
// Before each write it takes in what another program may have written to the file since, and a file it
// could not understand is kept beside the new one rather than lost.
class ConfigManager {
public:
    // The settings file at its usual place (settings_location()).
    ConfigManager();
    // The settings file at `location`; without one every write fails and the defaults hold.
    explicit ConfigManager(std::optional<SettingsLocation> location);

    // The held value, or null for a key outside the defaults.
    Json get(const std::string& key) const;
    // Holds the value, then writes the whole file. When the write fails the value held before is put back,
    // so that memory never holds a choice the file refused.
    Status set(const std::string& key, Json value);

    // Where the file is; nothing when no place for it could be found.
    const std::optional<std::filesystem::path>& path() const { return _path; }

private:
    void _load();
    void _take_in(const Json& parsed);
    Status _save(const std::string& key, Json value);

    Json _data;
    std::optional<std::filesystem::path> _home;
    std::optional<std::filesystem::path> _path;
    // The file's bytes as last read or written; nothing when there was no file.
    std::optional<std::string> _seen_bytes;
};

// The largest settings file read; the program writes a few lines.
inline constexpr std::size_t kMaxSettingsFileBytes = 1024 * 1024;

} // namespace quorvia
