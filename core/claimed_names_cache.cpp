#include "core/claimed_names_cache.h"

#include "core/json_document.h"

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

std::optional<std::vector<std::string>> names_from(const Json& value) {
    if (!value.is_array()) {
        return std::nullopt;
    }
    std::vector<std::string> names;
    for (const auto& name : value) {
        if (!name.is_string()) {
            return std::nullopt;
        }
        names.push_back(name.get<std::string>());
    }
    return names;
}

} // namespace

ClaimedNamesCache::ClaimedNamesCache(std::filesystem::path file) : _file(std::move(file)) {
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
        const Json* names = json_member(entry, "names");
        if (path == nullptr || !path->is_string() || identity == nullptr || names == nullptr) {
            continue;
        }
        auto known_identity = identity_from(*identity);
        auto known_names = names_from(*names);
        if (known_identity && known_names) {
            _known[path->get<std::string>()] = Known{*known_identity, std::move(*known_names)};
        }
    }
}

const std::vector<std::string>* ClaimedNamesCache::find(const std::filesystem::path& path,
                                                        const FileIdentity& identity) const {
    const auto found = _known.find(path_key(path));
    if (found == _known.end() || found->second.identity != identity) {
        return nullptr;
    }
    return &found->second.names;
}

void ClaimedNamesCache::keep(const std::filesystem::path& path, const FileIdentity& identity,
                             std::int64_t read_at_ns, const std::vector<std::string>& names) {
    // Changed again within the file system's time step, the file could keep this identity with other
    // content: only its reading at the next start can tell.
    if (identity.modified_ns + kFileTimeStep.count() >= read_at_ns) {
        return;
    }
    _kept[path_key(path)] = Known{identity, names};
}

void ClaimedNamesCache::save() {
    const bool same = _kept == _known;
    _known = std::move(_kept);
    _kept.clear();
    if (same) {
        return;
    }
    Json files = Json::array();
    for (const auto& [path, known] : _known) {
        files.push_back({{"path", path}, {"identity", identity_value(known.identity)}, {"names", known.names}});
    }
    const Json content = {{"format", kCacheFormat}, {"files", std::move(files)}};
    std::error_code error;
    std::filesystem::create_directories(_file.parent_path(), error);
    if (!error) {
        (void)write_file_atomically(_file, content.dump() + "\n");
    }
}

} // namespace quorvia
