#pragma once

#include "core/file_system.h"
#include "core/shortcut_file.h"

#include <filesystem>
#include <map>
#include <string>

namespace quorvia {

// What each shortcut file claims (process names, windows, desktop), kept from one start of the program to
// the next in the user's cache folder, by the file's path and identity. Knowing it otherwise means reading
// every file of the catalogue whole at each start, and those files seldom change between two starts. A file
// is only known here by a version whose identity tells it apart for certain (read long enough after its last
// change) and that the catalogue can use; a sheet is still built from the file itself, which must claim what
// it is asked for then.
class FileClaimsCache {
public:
    // Reads what `file` holds; a missing, unreadable or foreign file holds nothing.
    explicit FileClaimsCache(std::filesystem::path file);

    // What a file at `path` claimed when it had `identity`; nullptr when it is not known so.
    const FileClaims* find(const std::filesystem::path& path, const FileIdentity& identity) const;
    // One file of the catalogue's reading now, found at `path`; a version read too soon after its last
    // change, and one the catalogue cannot use, are left out.
    void keep(const std::filesystem::path& path, const ShortcutFile& file);
    // What was kept since the last save becomes all the cache holds, written to its file when that
    // differs from what the file holds. A failure only means that the next start reads the files again.
    void save();

private:
    struct Known {
        FileIdentity identity;
        FileClaims claims;

        bool operator==(const Known&) const = default;
    };

    std::filesystem::path _file;
    std::map<std::string, Known> _known;
    std::map<std::string, Known> _kept;
};

} // namespace quorvia
