#pragma once

#include "core/file_system.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace quorvia {

// The process names each shortcut file claimed, kept from one start of the program to the next in the
// user's cache folder, by the file's path and identity. Knowing them otherwise means reading every file of
// the catalogue whole at each start, and those files seldom change between two starts. A file is only
// known here by a version whose identity tells it apart for certain (read long enough after its last
// change), and a sheet is still built from the file itself, which must claim the name it is asked for.
class ClaimedNamesCache {
public:
    // Reads what `file` holds; a missing, unreadable or foreign file holds nothing.
    explicit ClaimedNamesCache(std::filesystem::path file);

    // The names a file at `path` claimed when it had `identity`; nullptr when it is not known so.
    const std::vector<std::string>* find(const std::filesystem::path& path, const FileIdentity& identity) const;
    // One file of the catalogue's reading now, with the names it claims; a version read too soon after
    // its last change is left out.
    void keep(const std::filesystem::path& path, const FileIdentity& identity, std::int64_t read_at_ns,
              const std::vector<std::string>& names);
    // What was kept since the last save becomes all the cache holds, written to its file when that
    // differs from what the file holds. A failure only means that the next start reads the files again.
    void save();

private:
    struct Known {
        FileIdentity identity;
        std::vector<std::string> names;

        bool operator==(const Known&) const = default;
    };

    std::filesystem::path _file;
    std::map<std::string, Known> _known;
    std::map<std::string, Known> _kept;
    bool _changed = false;
};

} // namespace quorvia
