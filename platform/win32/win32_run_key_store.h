#pragma once

#include "platform/run_key_store.h"

namespace quorvia {

// The login store on Windows: keys below HKEY_CURRENT_USER, names and data taken as UTF-8.
class Win32RunKeyStore final : public RunKeyStore {
public:
    OpenResult open_key(const std::string& key_path, Access access) override;
    Status set_string_value(Handle key, const std::string& name, const std::string& data) override;
    Status delete_value(Handle key, const std::string& name) override;
    Status query_value(Handle key, const std::string& name) override;
    void close_key(Handle key) override;
};

} // namespace quorvia
