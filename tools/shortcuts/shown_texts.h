#pragma once

#include <QString>

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace quorvia {

// The texts the overlay shows for one shortcut file on `platform` ("windows", "linux"), in reading order:
// its title, then each category heading followed by the keys and the description of each of its rows. The
// file is read and its sheet built as the catalogue reads and builds it. Nothing when the program shows
// nothing of the file: it cannot be read, is no shortcut file, or claims no process name.
std::optional<std::vector<QString>> shown_texts(const std::filesystem::path& file, std::string_view platform);

} // namespace quorvia
