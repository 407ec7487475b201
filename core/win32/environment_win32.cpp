#include "core/environment.h"

#include <cstdlib>

namespace quorvia {

namespace {

// The wide form: the ANSI one cannot hold a user name outside the code page.
const wchar_t* wide_value(const char* name) {
    return _wgetenv(std::filesystem::path(name).wstring().c_str());
}

} // namespace

std::string environment_text(const char* name) {
    const wchar_t* value = wide_value(name);
    if (value == nullptr) {
        return {};
    }
    const std::u8string text = std::filesystem::path(value).u8string();
    return std::string(text.begin(), text.end());
}

std::optional<std::filesystem::path> environment_path(const char* name) {
    const wchar_t* value = wide_value(name);
    if (value == nullptr || *value == L'\0') {
        return std::nullopt;
    }
    return std::filesystem::path(value);
}

} // namespace quorvia
