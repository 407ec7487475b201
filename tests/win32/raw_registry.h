#pragma once

#include "platform/win32/win32_api.h"

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace quorvia::win32_test {

// A registry value as stored: its type and its bytes.
struct RawValue {
    DWORD type;
    std::vector<std::uint8_t> bytes;

    bool operator==(const RawValue&) const = default;
};

inline void PrintTo(const RawValue& value, std::ostream* out) {
    *out << "type " << value.type << ", " << value.bytes.size() << " bytes:";
    for (const auto byte : value.bytes) {
        *out << ' ' << static_cast<unsigned>(byte);
    }
}

// The bytes of text stored as REG_SZ: UTF-16 with its terminating null.
inline RawValue string_value(const std::wstring& text) {
    const auto* begin = reinterpret_cast<const std::uint8_t*>(text.c_str());
    return {REG_SZ, std::vector<std::uint8_t>(begin, begin + (text.size() + 1) * sizeof(wchar_t))};
}

inline bool key_exists(const std::wstring& path) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return false;
    }
    RegCloseKey(key);
    return true;
}

inline bool create_key(const std::wstring& path) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                        nullptr) != ERROR_SUCCESS) {
        return false;
    }
    RegCloseKey(key);
    return true;
}

inline void delete_tree(const std::wstring& path) {
    RegDeleteTreeW(HKEY_CURRENT_USER, path.c_str());
}

inline std::optional<RawValue> read_value(const std::wstring& path, const std::wstring& name) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    RawValue value{REG_NONE, {}};
    DWORD size = 0;
    LSTATUS status = RegQueryValueExW(key, name.c_str(), nullptr, &value.type, nullptr, &size);
    if (status == ERROR_SUCCESS) {
        value.bytes.resize(size);
        status = RegQueryValueExW(key, name.c_str(), nullptr, &value.type, value.bytes.data(), &size);
        value.bytes.resize(size);
    }
    RegCloseKey(key);
    if (status != ERROR_SUCCESS) {
        return std::nullopt;
    }
    return value;
}

inline bool write_value(const std::wstring& path, const std::wstring& name, const RawValue& value) {
    return RegSetKeyValueW(HKEY_CURRENT_USER, path.c_str(), name.c_str(), value.type, value.bytes.data(),
                           static_cast<DWORD>(value.bytes.size())) == ERROR_SUCCESS;
}

inline void delete_value(const std::wstring& path, const std::wstring& name) {
    RegDeleteKeyValueW(HKEY_CURRENT_USER, path.c_str(), name.c_str());
}

// Values of every kind that is not a plain string.
inline std::vector<RawValue> values_of_other_types() {
    return {
        {REG_DWORD, {0x01, 0x00, 0x00, 0x00}},
        {REG_QWORD, {1, 2, 3, 4, 5, 6, 7, 8}},
        {REG_BINARY, {0xde, 0xad, 0xbe, 0xef}},
        {REG_EXPAND_SZ, string_value(L"%SystemRoot%\\notepad.exe").bytes},
        {REG_MULTI_SZ, {'a', 0, 0, 0, 0, 0}},
    };
}

} // namespace quorvia::win32_test
