#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorvia {

// The whole text of the autostart entry that starts `program` (an absolute path, UTF-8) with no
// arguments; nothing if no valid entry can name that path.
std::optional<std::string> autostart_entry_text(std::string_view program);

// The value of the entry's Exec key for `program`, escaped as the key file holds it.
std::string autostart_exec_value(std::string_view program);

} // namespace quorvia
