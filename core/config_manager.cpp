#include "core/config_manager.h"

#include "core/file_system.h"
#include "core/settings_table.h"
#include "core/settings_writer.h"
#include "core/text.h"

#include <chrono>
#include <ctime>
#include <system_error>

namespace quorvia {

namespace {

namespace fs = std::filesystem;

struct WriteTarget {
    std::optional<fs::path> file;
    std::string refusal;
};

// The file a save replaces: the settings file itself, or the regular file a link of that name leads to
// (people keep their settings in another folder and link them). Anything else is left alone: replacing a
// device or a FIFO, or a link to one, is never what the user wants.
WriteTarget write_target(const fs::path& file) {
    std::error_code error;
    const auto link = fs::symlink_status(file, error);
    if (!fs::exists(link)) {
        return {file, {}};
    }
    if (!fs::is_symlink(link)) {
        if (fs::is_regular_file(link)) {
            return {file, {}};
        }
        return {std::nullopt, path_for_display(file) + " n'est pas un fichier ordinaire"};
    }
    const fs::path target = fs::canonical(file, error);
    if (error) {
        return {std::nullopt, "le lien " + path_for_display(file) + " ne mène à aucun fichier"};
    }
    if (!fs::is_regular_file(fs::status(target, error))) {
        return {std::nullopt, "le lien " + path_for_display(file) + " mène à " + path_for_display(target) +
                                  ", qui n'est pas un fichier ordinaire"};
    }
    return {target, {}};
}

std::string timestamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    char text[32] = {};
    // One thread only: localtime's shared result is safe here.
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", std::localtime(&now));
    return text;
}

// Keeps a file the program could not understand beside the one that is about to replace it: a second
// name for the same data where the file system allows it, else a copy of the bytes read from it (a file
// too large to read is kept only where it can be given a second name).
Status keep_aside(const fs::path& file, const FileContent& read) {
    fs::path base = file;
    base += ".unreadable-";
    base += timestamp();
    fs::path aside = base;
    std::error_code error;
    for (int n = 2; fs::exists(fs::symlink_status(aside, error)); ++n) {
        aside = base;
        aside += "-";
        aside += std::to_string(n);
    }
    fs::create_hard_link(file, aside, error);
    if (!error) {
        return Status::success();
    }
    std::string why = error.message();
    if (read.bytes) {
        const Status copied = write_file_atomically(aside, *read.bytes);
        if (copied) {
            return copied;
        }
        why = copied.error();
    }
    return Status::failure("impossible de mettre de côté " + path_for_display(file) +
                           " avant de le remplacer : " + why);
}

} // namespace

ConfigManager::ConfigManager() : ConfigManager(settings_location()) {}

ConfigManager::ConfigManager(std::optional<SettingsLocation> location) : _data(settings_defaults()) {
    if (location) {
        _path = std::move(location->file);
        _home = std::move(location->home);
    }
    _load();
}

Json ConfigManager::get(const std::string& key) const {
    const Json* value = json_member(_data, key);
    return value ? *value : Json();
}

Status ConfigManager::set(const std::string& key, Json value) {
    return _save(key, std::move(value));
}

void ConfigManager::_load() {
    if (!_path) {
        return;
    }
    const FileContent content = read_regular_file(*_path, kMaxSettingsFileBytes);
    if (!content.bytes) {
        return;
    }
    _seen_bytes = content.bytes;
    if (const auto parsed = parse_json_document(*content.bytes); parsed && parsed->is_object()) {
        _take_in(*parsed);
    }
}

void ConfigManager::_take_in(const Json& parsed) {
    _data = settings_defaults();
    for (const auto& [key, value] : parsed.items()) {
        if (settings_defaults().contains(key)) {
            _data[key] = value;
        }
    }
}

Status ConfigManager::_save(const std::string& key, Json value) {
    if (!_path) {
        return Status::failure("aucun dossier personnel n'est connu pour y ranger les réglages");
    }
    std::error_code error;
    if (_home && !fs::is_directory(*_home, error)) {
        return Status::failure("le dossier personnel " + path_for_display(*_home) + " n'existe pas");
    }
    fs::create_directories(_path->parent_path(), error);
    if (error) {
        return Status::failure("impossible de créer " + path_for_display(_path->parent_path()) + " : " +
                               error.message());
    }
    const WriteTarget target = write_target(*_path);
    if (!target.file) {
        return Status::failure(target.refusal);
    }

    // Another program (or the user, by hand) may have changed the file since it was read or written here:
    // its values count, and only the key being set changes.
    const FileContent current = read_regular_file(*target.file, kMaxSettingsFileBytes);
    bool understood = false;
    if (current.bytes) {
        const auto parsed = parse_json_document(*current.bytes);
        understood = parsed && parsed->is_object();
        if (understood && current.bytes != _seen_bytes) {
            _take_in(*parsed);
        }
    }
    if (current.failure != ReadFailure::missing || (current.bytes && !understood)) {
        if (Status kept = keep_aside(*target.file, current); !kept) {
            return kept;
        }
    }

    // When the write fails, memory goes back to what the file holds: the value is not taken.
    const bool existed = _data.contains(key);
    Json previous = existed ? std::move(_data[key]) : Json();
    _data[key] = std::move(value);
    const std::string text = write_settings_text(_data);
    Status written = write_file_atomically(*target.file, text);
    if (!written) {
        if (existed) {
            _data[key] = std::move(previous);
        } else {
            _data.erase(key);
        }
        return Status::failure("impossible d'écrire " + path_for_display(*target.file) + " : " +
                               written.error());
    }
    _seen_bytes = text;
    return Status::success();
}

} // namespace quorvia
