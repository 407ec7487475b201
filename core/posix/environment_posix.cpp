#include "core/environment.h"

#include <cstdlib>

namespace quorvia {

std::string environment_text(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::optional<std::filesystem::path> environment_path(const char* name) {
    std::string value = environment_text(name);
    if (value.empty()) {
        return std::nullopt;
    }
    return std::filesystem::path(std::move(value));
}

} // namespace quorvia
