#pragma once

#include "core/json_document.h"
#include "core/status.h"

#include <filesystem>
#include <string>

namespace quorvia {

// The user's preferences, kept in one JSON file that is read once and rewritten whole at every change.
class ConfigManager {
public:
    ConfigManager();

    // The held value, or null for a key outside the defaults.
    Json get(const std::string& key) const;
    // Holds the value, then writes the whole file; the value is held even when the write fails.
    Status set(const std::string& key, Json value);
    Json get_all() const;

    const std::filesystem::path& path() const { return _path; }

    static std::filesystem::path _config_path();

private:
    void _load();
    Status _save() const;

    Json _data;
    std::filesystem::path _path;
};

// The defaults, in the order in which the keys stand in memory and in the file.
extern const Json _DEFAULTS;

} // namespace quorvia
