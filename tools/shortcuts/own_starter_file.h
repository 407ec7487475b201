#pragma once

#include "core/settings_location.h"
#include "core/status.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvia {

// The name of the starter file for these process names: the first one, without a final ".exe", then
// ".json" (notepad.exe gives notepad.json); nothing when that cannot name a file in a folder.
std::optional<std::string> starter_file_name(const std::vector<std::string>& process_names);

// The text of the file of `folder` that the catalogue shows for the process `name` as a whole (a file
// limited to some windows is not), the last in the listing as the catalogue takes it; nothing when none is.
std::optional<std::string> shipped_file_text(const std::filesystem::path& folder, const std::string& name);

// The text a user's own file starts from: the shipped file for the one process name given when there is
// one, so that the user adds to or changes its rows, else the starter file; with CR LF line endings on
// Windows (`platform` "windows"), as its editors write them.
std::string own_file_text(const std::filesystem::path& shipped_folder,
                          const std::vector<std::string>& process_names, std::string_view platform);

// Writes `text` as the file for these process names into the user's own shortcut folder of `location`,
// making the folder when it is missing (never a home folder that is not there), and never over a file that
// is already there. `written` receives the file's path.
Status write_own_starter_file(const SettingsLocation& location, const std::vector<std::string>& process_names,
                              std::filesystem::path& written);
// The same with the file's text given (a starter file made from an application's menus).
Status write_own_starter_file(const SettingsLocation& location, const std::vector<std::string>& process_names,
                              const std::string& text, std::filesystem::path& written);

} // namespace quorvia
