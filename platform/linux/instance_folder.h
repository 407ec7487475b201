#pragma once

#include <filesystem>
#include <optional>

namespace quorvia {

// Where the user's folders for one copy at a time are said to be, as the environment gives them.
struct InstanceFolderSources {
    std::optional<std::filesystem::path> runtime; // XDG_RUNTIME_DIR
    std::optional<std::filesystem::path> cache;   // XDG_CACHE_HOME
    std::optional<std::filesystem::path> home;    // the user's home folder

    static InstanceFolderSources from_environment();
};

// The folder for the lock and the socket of one copy at a time, always an absolute path that only the user
// can enter: the runtime folder when it is the user's own with mode 0700; otherwise Quorvia/run in the
// user's cache folder (made 0700 when missing, refused when anyone else could have put or changed anything
// in it). Nothing when neither can be had: never the current folder, never a folder shared with others.
std::optional<std::filesystem::path> instance_folder(const InstanceFolderSources& sources);

} // namespace quorvia
