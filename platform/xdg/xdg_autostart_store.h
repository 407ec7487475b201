#pragma once

#include "platform/run_key_store.h"

#include <filesystem>
#include <map>
#include <optional>

namespace quorvia {

// The Run key as the XDG autostart folder ($XDG_CONFIG_HOME/autostart, else ~/.config/autostart):
// a value is the desktop entry <name>.desktop there, its data the quoted path of the program it starts.
class XdgAutostartStore : public RunKeyStore {
public:
    XdgAutostartStore() = default;

    OpenResult open_key(const std::string& key_path, Access access) override;
    Status set_string_value(Handle key, const std::string& name, const std::string& data) override;
    Status delete_value(Handle key, const std::string& name) override;
    Status query_value(Handle key, const std::string& name) override;
    void close_key(Handle key) override;

private:
    struct OpenKey {
        std::filesystem::path folder;
        Access access;
    };

    // The entry file a call through this handle may touch, or why it may not.
    struct EntryLookup {
        std::optional<std::filesystem::path> path;
        Status refusal;
    };

    const OpenKey* _find(Handle key) const;
    EntryLookup _entry(Handle key, const std::string& name, Access needed) const;

    std::map<Handle, OpenKey> _open_keys;
    Handle _next_handle = 1;
};

} // namespace quorvia
