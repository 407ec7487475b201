#pragma once

#include "core/json_document.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace quorvia {

// The shortcut catalogue: every shortcut file of the shipped folder, indexed by lower-cased process name.
class ShortcutsLoader {
public:
    using Entry = std::shared_ptr<const Json>;

    // Loads data/shortcuts under the application root.
    ShortcutsLoader();
    // Loads the given folder instead.
    explicit ShortcutsLoader(std::filesystem::path shortcuts_dir);

    void reload();
    // The entry registered under the name, compared without case; null when there is none.
    Entry get_shortcuts(std::string_view process_name) const;

    void _register_payload(const Entry& payload);

private:
    std::filesystem::path _dir;
    std::unordered_map<std::string, Entry> _by_process_lower;
};

} // namespace quorvia
