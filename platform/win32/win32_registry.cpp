#include "platform/win32/win32_registry.h"

#include <limits>

namespace quorvia::win32 {

LSTATUS open_user_key(const std::wstring& path, REGSAM access, HKEY& key) {
    key = nullptr;
    return RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, access, &key);
}

LSTATUS set_string_value(HKEY key, const std::wstring& name, const std::wstring& data) {
    // REG_SZ data is counted in bytes, terminating null included.
    const std::size_t bytes = (data.size() + 1) * sizeof(wchar_t);
    if (bytes > std::numeric_limits<DWORD>::max()) {
        return ERROR_INVALID_PARAMETER;
    }
    return RegSetValueExW(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                          static_cast<DWORD>(bytes));
}

LSTATUS delete_value(HKEY key, const std::wstring& name) {
    return RegDeleteValueW(key, name.c_str());
}

LSTATUS query_value(HKEY key, const std::wstring& name) {
    return RegQueryValueExW(key, name.c_str(), nullptr, nullptr, nullptr, nullptr);
}

LSTATUS close_key(HKEY key) {
    return RegCloseKey(key);
}

std::string describe_error(LSTATUS code) {
    const std::string number = "(Win32 error " + std::to_string(code) + ")";
    switch (code) {
    case ERROR_FILE_NOT_FOUND:
        return "not found " + number;
    case ERROR_ACCESS_DENIED:
        return "access denied " + number;
    case ERROR_INVALID_HANDLE:
        return "invalid handle " + number;
    default:
        return "failed " + number;
    }
}

} // namespace quorvia::win32
