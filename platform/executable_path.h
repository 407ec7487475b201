#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace quorvia {

// The full path of the running executable as the operating system reports it; nothing if it cannot
// be read. Needs no Qt object.
std::optional<std::filesystem::path> own_executable_path();

// A path as UTF-8 text on every system (path::string() would use the ANSI code page on Windows).
inline std::string path_to_utf8(const std::filesystem::path& path) {
    const auto text = path.u8string();
    return std::string(reinterpret_cast<const char*>(text.data()), text.size());
}

} // namespace quorvia
