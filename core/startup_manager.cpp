#include "core/startup_manager.h"

#include "platform/executable_path.h"

namespace quorvia {

Status enable_startup(RunKeyStore& store) {
    const auto exe = own_executable_path();
    if (!exe) {
        return Status::failure("the path of the running executable cannot be read");
    }
    const std::string data = "\"" + path_to_utf8(*exe) + "\"";
    const auto key = store.open_key(std::string(_REG_PATH), RunKeyStore::Access::SetValue);
    if (!key.handle) {
        return Status::failure(key.error);
    }
    Status written = store.set_string_value(*key.handle, std::string(_APP_NAME), data);
    store.close_key(*key.handle);
    return written;
}

void disable_startup(RunKeyStore& store) {
    const auto key = store.open_key(std::string(_REG_PATH), RunKeyStore::Access::SetValue);
    if (!key.handle) {
        return;
    }
    (void)store.delete_value(*key.handle, std::string(_APP_NAME));
    store.close_key(*key.handle);
}

bool is_startup_enabled(RunKeyStore& store) {
    const auto key = store.open_key(std::string(_REG_PATH), RunKeyStore::Access::Read);
    if (!key.handle) {
        return false;
    }
    const bool found = store.query_value(*key.handle, std::string(_APP_NAME)).ok();
    store.close_key(*key.handle);
    return found;
}

} // namespace quorvia
