#pragma once

#include "core/file_system.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

namespace quorvia {

// What one look at a folder of shortcut files sees, for telling whether it changed since the last look when
// the system gives no notices of changes: the folder itself, and its first shortcut files with their
// identities, in the order of the listing.
struct FolderSnapshot {
    std::optional<FileIdentity> folder;
    std::vector<std::pair<std::filesystem::path, std::optional<FileIdentity>>> files;
    // Whether every file was last changed long enough before the look that another change would show in
    // its identity; a look that is settled after one that was not tells of a change that may not show.
    bool settled = true;

    bool operator==(const FolderSnapshot&) const = default;
};

// Looks at `folder` and at most `max_files` of its shortcut files (and whether there are more).
FolderSnapshot look_at_folder(const std::filesystem::path& folder, std::size_t max_files);

} // namespace quorvia
