#include "platform/xdg/xdg_startup_registry.h"

#include "core/environment.h"
#include "core/file_system.h"
#include "core/text.h"
#include "platform/xdg/desktop_entry.h"

#include <system_error>

namespace quorvia {
namespace {

namespace fs = std::filesystem;

struct AutostartFolder {
    fs::path folder;
    std::optional<fs::path> home; // when the folder comes from it: it must exist, it is never created
};

// The base directory rules: an XDG_CONFIG_HOME that is unset, empty or relative is ignored.
std::optional<AutostartFolder> autostart_folder() {
    if (const auto config = environment_path("XDG_CONFIG_HOME"); config && config->is_absolute()) {
        return AutostartFolder{*config / "autostart", std::nullopt};
    }
    if (const auto home = user_home_folder(); home && home->is_absolute()) {
        return AutostartFolder{*home / ".config" / "autostart", *home};
    }
    return std::nullopt;
}

} // namespace

std::optional<fs::path> XdgStartupRegistry::entry_path() {
    const auto autostart = autostart_folder();
    if (!autostart) {
        return std::nullopt;
    }
    return autostart->folder / (std::string(kStartupEntryName) + ".desktop");
}

bool XdgStartupRegistry::is_enabled() {
    const auto entry = entry_path();
    std::error_code error;
    return entry && fs::exists(fs::symlink_status(*entry, error));
}

Status XdgStartupRegistry::enable(const fs::path& executable) {
    const auto autostart = autostart_folder();
    const auto entry = entry_path();
    if (!autostart || !entry) {
        return Status::failure("aucun dossier personnel n'est connu pour l'entrée de démarrage");
    }
    std::error_code missing;
    if (autostart->home && !fs::is_directory(*autostart->home, missing)) {
        return Status::failure("le dossier personnel " + path_for_display(*autostart->home) +
                               " n'existe pas");
    }
    const auto text = autostart_entry_text(executable.native());
    if (!text) {
        return Status::failure("le chemin " + path_for_display(executable) +
                               " ne peut pas figurer dans une entrée de démarrage");
    }
    std::error_code error;
    fs::create_directories(entry->parent_path(), error);
    if (error) {
        return Status::failure("impossible de créer " + path_for_display(entry->parent_path()) + " : " +
                               error.message());
    }
    Status written = write_file_atomically(*entry, *text);
    if (!written) {
        return Status::failure("impossible d'écrire " + path_for_display(*entry) + " : " + written.error());
    }
    return Status::success();
}

Status XdgStartupRegistry::disable() {
    const auto entry = entry_path();
    if (!entry) {
        return Status::success();
    }
    std::error_code error;
    fs::remove(*entry, error);
    if (error) {
        return Status::failure("impossible de supprimer " + path_for_display(*entry) + " : " +
                               error.message());
    }
    return Status::success();
}

} // namespace quorvia
