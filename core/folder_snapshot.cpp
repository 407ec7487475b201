#include "core/folder_snapshot.h"

#include "core/text.h"

#include <system_error>

namespace quorvia {

FolderSnapshot look_at_folder(const std::filesystem::path& folder, std::size_t max_files) {
    FolderSnapshot snapshot;
    snapshot.folder = file_identity(folder);
    const std::int64_t now = file_clock_now_ns();
    std::error_code error;
    std::filesystem::directory_iterator it(folder, error);
    // One file beyond the limit, so that a folder that comes to hold more than are read shows as changed.
    for (; !error && it != std::filesystem::directory_iterator() && snapshot.files.size() <= max_files;
         it.increment(error)) {
        if (!has_json_suffix(it->path())) {
            continue;
        }
        auto identity = file_identity(it->path());
        if (identity && identity->modified_ns + kFileTimeStep.count() >= now) {
            snapshot.settled = false;
        }
        snapshot.files.emplace_back(it->path().filename(), identity);
    }
    return snapshot;
}

} // namespace quorvia
