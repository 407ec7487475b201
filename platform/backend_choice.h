#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvia {

// The environment variable by which the user forces the way the window in front is followed, for a
// desktop the program misjudges or for tests.
inline constexpr const char* backend_variable = "QUORVIA_BACKEND";

// One value the variable may take on this system, and the back-end it forces.
template <typename Backend> struct BackendName {
    std::string_view name;
    Backend backend;
};

template <typename Backend> struct BackendChoice {
    // Nothing when the program is to choose itself.
    std::optional<Backend> forced;
    // Said to the user when the value names no back-end: the program then chooses itself.
    std::optional<std::string> problem;
};

// What the user said of a value no back-end has, in a sentence for standard error.
std::string unknown_backend_sentence(std::string_view value, const std::vector<std::string_view>& names);

// What the variable's `value` asks for among `names`: nothing forced when it is empty, the back-end of the
// name it is (exactly, letter case included), and otherwise nothing forced and the problem said.
template <typename Backend, std::size_t count>
BackendChoice<Backend> backend_choice(std::string_view value,
                                      const std::array<BackendName<Backend>, count>& names) {
    if (value.empty()) {
        return {};
    }
    std::vector<std::string_view> known;
    for (const auto& entry : names) {
        if (entry.name == value) {
            return {entry.backend, std::nullopt};
        }
        known.push_back(entry.name);
    }
    return {std::nullopt, unknown_backend_sentence(value, known)};
}

} // namespace quorvia
