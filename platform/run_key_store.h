#pragma once

#include "core/status.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace quorvia {

// The per-user store of programs started at login: the current user's Run key on Windows, the XDG
// autostart folder on Linux. A key handle is only valid between open_key and close_key.
class RunKeyStore {
public:
    enum class Access { SetValue, Read };
    using Handle = std::uintptr_t;

    struct OpenResult {
        std::optional<Handle> handle;
        std::string error;
    };

    RunKeyStore() = default;
    RunKeyStore(const RunKeyStore&) = delete;
    RunKeyStore& operator=(const RunKeyStore&) = delete;
    virtual ~RunKeyStore() = default;

    // Opens the existing key below the current user's root with exactly these rights; never creates it.
    virtual OpenResult open_key(const std::string& key_path, Access access) = 0;
    // Creates or replaces the named value as a string, whatever its present type.
    virtual Status set_string_value(Handle key, const std::string& name, const std::string& data) = 0;
    // Removes the named value; fails when there is none.
    virtual Status delete_value(Handle key, const std::string& name) = 0;
    // Succeeds when the named value exists, of any type.
    virtual Status query_value(Handle key, const std::string& name) = 0;
    // Releases the handle.
    virtual void close_key(Handle key) = 0;
};

// The implementation for the system the program was built for; one instance for the whole process.
RunKeyStore& default_run_key_store();

} // namespace quorvia
