#include "platform/linux/instance_folder.h"

#include "core/environment.h"
#include "core/file_system.h"

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace quorvia {
namespace {

// As the XDG base directory rules ask of the runtime folder: a folder (not a link to one) of the user's
// own that nobody else may enter.
bool is_own_runtime_folder(const std::filesystem::path& folder) {
    struct stat info {};
    return folder.is_absolute() && ::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::geteuid() && (info.st_mode & 07777) == 0700;
}

// Makes the folder if it is missing, as only the user's; an existing one is left as it is.
bool make_folder(const std::filesystem::path& folder) {
    return ::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

std::optional<std::filesystem::path> cache_folder(const InstanceFolderSources& sources) {
    // A relative XDG_CACHE_HOME means nothing; the rules say to ignore it.
    if (sources.cache && sources.cache->is_absolute()) {
        return sources.cache->lexically_normal();
    }
    if (sources.home && sources.home->is_absolute()) {
        return (*sources.home / ".cache").lexically_normal();
    }
    return std::nullopt;
}

} // namespace

InstanceFolderSources InstanceFolderSources::from_environment() {
    return {environment_path("XDG_RUNTIME_DIR"), environment_path("XDG_CACHE_HOME"), user_home_folder()};
}

std::optional<std::filesystem::path> instance_folder(const InstanceFolderSources& sources) {
    if (sources.runtime && is_own_runtime_folder(*sources.runtime)) {
        return sources.runtime->lexically_normal();
    }
    const auto cache = cache_folder(sources);
    if (!cache) {
        return std::nullopt;
    }
    const auto quorvia = *cache / "Quorvia";
    const auto run = quorvia / "run";
    if (!make_folder(*cache) || !make_folder(quorvia) || !make_folder(run)) {
        return std::nullopt;
    }
    // Checked once made: a folder of that name that someone else made first, or a link, is refused. A
    // folder of the user's own that others may enter is closed to them, not trusted as it is.
    if (!is_private_folder(quorvia) || !is_private_folder(run) || ::chmod(run.c_str(), 0700) != 0) {
        return std::nullopt;
    }
    return run;
}

} // namespace quorvia
