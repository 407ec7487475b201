#pragma once

#include <filesystem>

namespace quorvia {

// The folder that holds the read-only resources ui/themes and data/shortcuts: the executable's own
// folder (the build tree), or ../share/quorvia beside it (an installed layout). Works before any Qt
// object exists.
std::filesystem::path _app_root();

} // namespace quorvia
