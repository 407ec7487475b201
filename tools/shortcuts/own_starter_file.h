#pragma once

#include "core/settings_location.h"
#include "core/status.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quorvia {

// The name of the starter file for these process names: the first one, without a final ".exe", then
// ".json" (notepad.exe gives notepad.json); nothing when that cannot name a file in a folder.
std::optional<std::string> starter_file_name(const std::vector<std::string>& process_names);

// Writes the starter file for these process names into the user's own shortcut folder of `location`,
// making the folder when it is missing (never a home folder that is not there), and never over a file that
// is already there. `written` receives the file's path.
Status write_own_starter_file(const SettingsLocation& location, const std::vector<std::string>& process_names,
                              std::filesystem::path& written);
// The same with the file's text given (a starter file made from an application's menus).
Status write_own_starter_file(const SettingsLocation& location, const std::vector<std::string>& process_names,
                              const std::string& text, std::filesystem::path& written);

} // namespace quorvia
