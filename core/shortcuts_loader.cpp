#include "core/shortcuts_loader.h"

#include "core/app_root.h"
#include "platform/executable_path.h"

#include <system_error>

namespace quorvia {
namespace {

bool has_json_suffix(const std::filesystem::path& file) {
    return unicode_lower(path_to_utf8(file.filename())).ends_with(".json");
}

} // namespace

ShortcutsLoader::ShortcutsLoader() : ShortcutsLoader(_app_root() / "data" / "shortcuts") {}

ShortcutsLoader::ShortcutsLoader(std::filesystem::path shortcuts_dir) : _dir(std::move(shortcuts_dir)) {
    reload();
}

void ShortcutsLoader::reload() {
    _by_process_lower.clear();
    std::error_code error;
    std::filesystem::directory_iterator it(_dir, error);
    if (error) {
        return;
    }
    // The listing order decides which file wins a name that several files claim: no sorting.
    for (; it != std::filesystem::directory_iterator(); it.increment(error)) {
        if (error) {
            return;
        }
        const auto& path = it->path();
        if (!has_json_suffix(path)) {
            continue;
        }
        auto payload = read_json_file(path_to_utf8(path));
        if (!payload || !payload->is_object()) {
            continue;
        }
        _register_payload(std::make_shared<const Json>(std::move(*payload)));
    }
}

ShortcutsLoader::Entry ShortcutsLoader::get_shortcuts(std::string_view process_name) const {
    const auto it = _by_process_lower.find(unicode_lower(process_name));
    return it == _by_process_lower.end() ? nullptr : it->second;
}

void ShortcutsLoader::_register_payload(const Entry& payload) {
    const Json* names = json_member(*payload, "process_names");
    if (is_empty_value(names) || !names->is_array()) {
        return;
    }
    for (const auto& name : *names) {
        if (name.is_string() && !is_blank(name.get_ref<const std::string&>()) && !raw_number_token(name)) {
            _by_process_lower[unicode_lower(name.get_ref<const std::string&>())] = payload;
        }
    }
}

} // namespace quorvia
