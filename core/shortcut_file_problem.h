#pragma once

#include "core/file_system.h"
#include "core/shortcut_file.h"

#include <optional>
#include <string>
#include <string_view>

namespace quorvia {

// Why the catalogue cannot use a shortcut file, in French for the user, beginning with the line where that
// shows ("ligne 2 : ce n'est pas de l'UTF-8"); nothing when it can. `text` is the content as read (a mark
// dropped), `claims` what it claims when it is one JSON object.
std::optional<std::string> shortcut_file_problem(const FileContent& content, std::string_view text,
                                                 const std::optional<FileClaims>& claims);

} // namespace quorvia
