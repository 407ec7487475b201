#include "platform/executable_path.h"

#include "platform/win32/win32_api.h"

namespace quorvia {

namespace {

// Paths on Windows are at most 32767 characters, whatever the long-path settings.
constexpr DWORD longest_path = 32768;

} // namespace

std::optional<std::filesystem::path> own_executable_path() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD size = static_cast<DWORD>(path.size());
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), size);
        if (length == 0) {
            return std::nullopt;
        }
        // A path that does not fit comes back cut short, filling the whole buffer.
        if (length < size) {
            path.resize(length);
            return std::filesystem::path(path);
        }
        if (size >= longest_path) {
            return std::nullopt;
        }
        path.resize(path.size() * 2);
    }
}

} // namespace quorvia
