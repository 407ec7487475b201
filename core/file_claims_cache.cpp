#include "core/file_claims_cache.h"

#include "core/json_document.h"
#include "core/text.h"

#include <system_error>
#include <utility>

namespace quorvia {
namespace {

// Far more than the names of the most files the catalogue reads.
constexpr std::size_t kMaxCacheBytes = 8 * 1024 * 1024;
// Changed whenever what a file claims is read differently, so that a cache written before counts for
// nothing.
constexpr std::int64_t kCacheFormat = 1;

std::string path_key(const std::filesystem::path& path) {
    const auto text = path.lexically_normal().u8string();
    return std::string(text.begin(), text.end());
}

Json identity_value(const FileIdentity& identity) {
    return Json::array({identity.device, identity.inode, identity.size, identity.modified_ns,
                        identity.changed_ns});
}

std::optional<FileIdentity> identity_from(const Json& value) {
    if (!value.is_array() || value.size() != 5) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < 3; ++i) {
        if (!value[i].is_number_unsigned()) {
            return std::nullopt;
        }
    }
    for (std::size_t i = 3; i < 5; ++i) {
        if (!value[i].is_number_integer()) {
            return std::nullopt;
        }
    }
    return FileIdentity{value[0].get<std::uint64_t>(), value[1].get<std::uint64_t>(),
                        value[2].get<std::uint64_t>(), value[3].get<std::int64_t>(),
                        value[4].get<std::int64_t>()};
}

std::optional<std::vector<std::string>> strings_from(const Json* value) {
    if (value == nullptr || !value->is_array()) {
        return std::nullopt;
    }
    std::vector<std::string> strings;
    for (const auto& text : *value) {
        if (!text.is_string()) {
            return std::nullopt;
        }
        strings.push_back(text.get<std::string>());
    }
    return strings;
}

std::optional<std::string> optional_text(const Json& entry, std::string_view key, bool& usable) {
    const Json* value = json_member(entry, key);
    if (value == nullptr) {
        return std::nullopt;
    }
    usable = usable && value->is_string();
    return value->is_string() ? std::optional(value->get<std::string>()) : std::nullopt;
}

Json claims_value(const FileClaims& claims) {
    Json value = {{"names", claims.names}};
    if (claims.has_windows) {
        Json windows = Json::array();
        for (const auto& window : claims.windows) {
            Json match = Json::object();
            if (window.class_lower) {
                match["class"] = *window.class_lower;
            }
            if (window.title_ends_with) {
                match["title_ends_with"] = *window.title_ends_with;
            }
            windows.push_back(std::move(match));
        }
        value["windows"] = std::move(windows);
    }
    if (!claims.desktop.empty()) {
        value["desktop"] = claims.desktop;
    }
    return value;
}

std::optional<FileClaims> claims_from(const Json& entry) {
    FileClaims claims;
    auto names = strings_from(json_member(entry, "names"));
    if (!names) {
        return std::nullopt;
    }
    claims.names = std::move(*names);
    if (const Json* windows = json_member(entry, "windows")) {
        if (!windows->is_array()) {
            return std::nullopt;
        }
        claims.has_windows = true;
        for (const auto& window : *windows) {
            bool usable = window.is_object();
            WindowMatch match;
            if (usable) {
                match.class_lower = optional_text(window, "class", usable);
                match.title_ends_with = optional_text(window, "title_ends_with", usable);
            }
            if (!usable) {
                return std::nullopt;
            }
            claims.windows.push_back(std::move(match));
        }
    }
    if (const Json* desktop = json_member(entry, "desktop")) {
        if (!desktop->is_string()) {
            return std::nullopt;
        }
        claims.desktop = desktop->get<std::string>();
    }
    return claims;
}

} // namespace

FileClaimsCache::FileClaimsCache(std::filesystem::path file) : _file(std::move(file)) {
    const auto content = read_json_file(_file, kMaxCacheBytes);
    if (!content || json_integer(*content, "format") != kCacheFormat) {
        return;
    }
    const Json* files = json_member(*content, "files");
    if (files == nullptr || !files->is_array()) {
        return;
    }
    for (const auto& entry : *files) {
        const Json* path = json_member(entry, "path");
        const Json* identity = json_member(entry, "identity");
        if (path == nullptr || !path->is_string() || identity == nullptr) {
            continue;
        }
        auto known_identity = identity_from(*identity);
        auto known_claims = claims_from(entry);
        if (known_identity && known_claims) {
            _known[path->get<std::string>()] = Known{*known_identity, std::move(*known_claims)};
        }
    }
}

const FileClaims* FileClaimsCache::find(const std::filesystem::path& path, const FileIdentity& identity) const {
    const auto found = _known.find(path_key(path));
    if (found == _known.end() || found->second.identity != identity) {
        return nullptr;
    }
    return &found->second.claims;
}

void FileClaimsCache::keep(const std::filesystem::path& path, const ShortcutFile& file) {
    // Changed again within the file system's time step, the file could keep this identity with other
    // content: only its reading at the next start can tell. A file the catalogue refuses is read again
    // at each start, so that the user is told of it then.
    if (file.identity().modified_ns + kFileTimeStep.count() >= file.read_at_ns() || file.problem()) {
        return;
    }
    // The cache is JSON text: a path that is no UTF-8 cannot be written in it, and is read at each start.
    std::string key = path_key(path);
    if (first_invalid_utf8(key)) {
        return;
    }
    _kept[std::move(key)] = Known{file.identity(), file.claims()};
}

void FileClaimsCache::save() {
    const bool same = _kept == _known;
    _known = std::move(_kept);
    _kept.clear();
    if (same) {
        return;
    }
    Json files = Json::array();
    for (const auto& [path, known] : _known) {
        Json entry = claims_value(known.claims);
        entry["path"] = path;
        entry["identity"] = identity_value(known.identity);
        files.push_back(std::move(entry));
    }
    const Json content = {{"format", kCacheFormat}, {"files", std::move(files)}};
    std::error_code error;
    std::filesystem::create_directories(_file.parent_path(), error);
    if (!error) {
        (void)write_file_atomically(_file, content.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n");
    }
}

} // namespace quorvia
