#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace quorvia {

// The program reads its environment only through these two.

// The value of an environment variable in the system's own bytes (on Windows UTF-8); empty when the
// variable is unset.
std::string environment_text(const char* name);

// The value of an environment variable as a path, exactly as the system holds it; nothing when the
// variable is unset or empty.
std::optional<std::filesystem::path> environment_path(const char* name);

} // namespace quorvia
