#include "core/startup_manager.h"

#include <system_error>

namespace quorvia {

StartupManager::StartupManager(Settings& settings, StartupRegistry& registry, ExecutableSource executable)
    : _settings(settings), _registry(registry), _executable(std::move(executable)) {}

Status StartupManager::apply_stored_choice() {
    return _settings.get(setting::launch_at_startup) ? _enable_entry() : _registry.disable();
}

Status StartupManager::choose(bool enabled) {
    const bool before = _settings.get(setting::launch_at_startup);
    if (Status stored = _settings.set(setting::launch_at_startup, enabled); !stored) {
        return stored;
    }
    Status changed = enabled ? _enable_entry() : _registry.disable();
    if (!changed) {
        // The stored choice goes back to what the entry still says. The file was written a moment ago,
        // so this write succeeds but in the rarest case; then the next start makes the entry follow it.
        (void)_settings.set(setting::launch_at_startup, before);
    }
    return changed;
}

Status StartupManager::_enable_entry() {
    const auto executable = _executable ? _executable() : std::nullopt;
    if (!executable) {
        return Status::failure("le programme en cours n'a plus de fichier exécutable à lancer");
    }
    return _registry.enable(*executable);
}

} // namespace quorvia

namespace quorvia {

std::optional<std::filesystem::path> startable_executable(const std::filesystem::path& started_from) {
    std::error_code error;
    if (started_from.empty() || !std::filesystem::is_regular_file(started_from, error)) {
        return std::nullopt;
    }
    const auto permissions = std::filesystem::status(started_from, error).permissions();
    using std::filesystem::perms;
    if (error ||
        (permissions & (perms::owner_exec | perms::group_exec | perms::others_exec)) == perms::none) {
        return std::nullopt;
    }
    return started_from;
}

} // namespace quorvia
