#pragma once

#include "core/app_root.h"
#include "core/config_manager.h"

#include <QString>

#include <filesystem>
#include <optional>
#include <string>

namespace quorvia {

// The whole text of ui/themes/<name>.qss under the application root, read anew at every call;
// nothing when the file cannot be read or is not UTF-8.
std::optional<QString> load_theme(const std::string& theme_name,
                                  const std::filesystem::path& root = _app_root());

// "light" only when the stored value is exactly that text; "dark" for everything else.
std::string startup_theme_name(const Json& stored_theme);

// The sheet to start with. A theme that cannot be read must not stop a start at login, where nobody
// sees an error: one line on standard error, then the other theme, then no sheet at all.
QString startup_style_sheet(const ConfigManager& config, const std::filesystem::path& root = _app_root());

} // namespace quorvia
