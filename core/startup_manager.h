#pragma once

#include "core/settings.h"
#include "core/startup_registry.h"

#include <filesystem>
#include <functional>
#include <optional>

namespace quorvia {

// Whether the program starts at login: the stored choice, and the system's entry that follows it. The
// one place that decides both, at start-up and when the user changes the choice.
class StartupManager {
public:
    // `executable` says which file the entry names: the running program's path as it was at start, or
    // nothing when it is not known. It is asked at every enable, since the file can be replaced meanwhile.
    using ExecutableSource = std::function<std::optional<std::filesystem::path>()>;

    StartupManager(Settings& settings, StartupRegistry& registry, ExecutableSource executable);

    // At every start: the entry is written when the stored choice is on, removed when it is off.
    Status apply_stored_choice();

    // The user's choice: stored, then the entry changed. When either step fails, nothing changes: the
    // stored choice and the entry stay as they were, and the failure comes back.
    Status choose(bool enabled);

    bool stored_choice() const { return _settings.get(setting::launch_at_startup); }

private:
    Status _enable_entry();

    Settings& _settings;
    StartupRegistry& _registry;
    ExecutableSource _executable;
};

// The executable file the entry should start: `started_from` (the running program's path as read at
// start) while it still names an executable regular file, which a package upgrade that replaced the
// running file keeps true; nothing otherwise.
std::optional<std::filesystem::path> startable_executable(const std::filesystem::path& started_from);

} // namespace quorvia
