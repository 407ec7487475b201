#include "platform/win32/win32_run_key_store.h"

#include "platform/win32/win32_registry.h"
#include "platform/win32/win32_text.h"

namespace quorvia {

namespace {

HKEY to_key(RunKeyStore::Handle handle) {
    return reinterpret_cast<HKEY>(handle);
}

// A key path or value name for the registry. An embedded null would silently cut the name short, so
// such a name is refused like text that is not UTF-8.
std::optional<std::wstring> registry_name(const std::string& text) {
    if (text.find('\0') != std::string::npos) {
        return std::nullopt;
    }
    return win32::to_wide(text);
}

std::string error_text(const std::string& what, const std::string& name, LSTATUS code) {
    return what + " \"" + name + "\": " + win32::describe_error(code);
}

Status failure(const std::string& what, const std::string& name, LSTATUS code) {
    return Status::failure(error_text(what, name, code));
}

Status invalid_text(const std::string& what) {
    return Status::failure(what + " is not valid UTF-8 text");
}

} // namespace

RunKeyStore::OpenResult Win32RunKeyStore::open_key(const std::string& key_path, Access access) {
    const auto path = registry_name(key_path);
    if (!path) {
        return {std::nullopt, "the registry key path is not valid UTF-8 text"};
    }
    const REGSAM rights = access == Access::SetValue ? KEY_SET_VALUE : KEY_READ;
    HKEY key = nullptr;
    const LSTATUS code = win32::open_user_key(*path, rights, key);
    if (code != ERROR_SUCCESS) {
        return {std::nullopt, error_text("cannot open registry key", "HKEY_CURRENT_USER\\" + key_path, code)};
    }
    return {reinterpret_cast<Handle>(key), {}};
}

Status Win32RunKeyStore::set_string_value(Handle key, const std::string& name, const std::string& data) {
    const auto wide_name = registry_name(name);
    if (!wide_name) {
        return invalid_text("the registry value name");
    }
    const auto wide_data = win32::to_wide(data);
    if (!wide_data) {
        return invalid_text("the registry value data");
    }
    const LSTATUS code = win32::set_string_value(to_key(key), *wide_name, *wide_data);
    if (code != ERROR_SUCCESS) {
        return failure("cannot write registry value", name, code);
    }
    return Status::success();
}

Status Win32RunKeyStore::delete_value(Handle key, const std::string& name) {
    const auto wide_name = registry_name(name);
    if (!wide_name) {
        return invalid_text("the registry value name");
    }
    const LSTATUS code = win32::delete_value(to_key(key), *wide_name);
    if (code != ERROR_SUCCESS) {
        return failure("cannot delete registry value", name, code);
    }
    return Status::success();
}

Status Win32RunKeyStore::query_value(Handle key, const std::string& name) {
    const auto wide_name = registry_name(name);
    if (!wide_name) {
        return invalid_text("the registry value name");
    }
    const LSTATUS code = win32::query_value(to_key(key), *wide_name);
    if (code != ERROR_SUCCESS) {
        return failure("cannot read registry value", name, code);
    }
    return Status::success();
}

void Win32RunKeyStore::close_key(Handle key) {
    (void)win32::close_key(to_key(key));
}

RunKeyStore& default_run_key_store() {
    static Win32RunKeyStore store;
    return store;
}

} // namespace quorvia
