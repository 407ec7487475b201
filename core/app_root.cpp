#include "core/app_root.h"

#include "platform/executable_path.h"

#include <system_error>

namespace quorvia {

std::filesystem::path _app_root() {
    std::error_code error;
    const auto exe = own_executable_path();
    const auto exe_dir = exe ? exe->parent_path() : std::filesystem::current_path(error);
    if (std::filesystem::is_directory(exe_dir / "ui" / "themes", error)) {
        return exe_dir;
    }
    const auto installed = exe_dir.parent_path() / "share" / "quorvia";
    if (std::filesystem::is_directory(installed / "ui" / "themes", error)) {
        return installed;
    }
    return exe_dir;
}

} // namespace quorvia
