#pragma once

#include "core/modifier_keys.h"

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
// While modifiers are `held`, the texts of the list narrowed to them: the title with the held keys after it,
// then only the categories that keep a row, each with the rows it keeps, or the one line saying that none is
// kept.
std::optional<std::vector<QString>> shown_texts(const std::filesystem::path& file, std::string_view platform,
                                                ModifierSet held = {});

} // namespace quorvia
