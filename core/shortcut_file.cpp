#include "core/shortcut_file.h"

#include "core/json_document.h"
#include "core/sheet_builder.h"
#include "core/sheet_limits.h"
#include "core/shortcut_file_scan.h"
#include "core/text.h"

#include <algorithm>

namespace quorvia {
namespace {

std::vector<std::string> names_of(const Json& entry) {
    std::vector<std::string> names;
    const Json* listed = json_member(entry, "process_names");
    if (!is_empty_value(listed) && listed->is_array()) {
        for (const auto& name : *listed) {
            if (name.is_string() && !raw_number_token(name)) {
                names.push_back(name.get<std::string>());
            }
        }
    }
    return names;
}

} // namespace

std::optional<std::vector<std::string>> claimed_names(std::string_view bytes) {
    // The scan settles almost every file without building the document; the rest are parsed whole.
    if (auto scanned = scan_shortcut_file(bytes)) {
        return scanned->readable ? std::optional(std::move(scanned->names)) : std::nullopt;
    }
    const auto entry = parse_json_document(bytes);
    if (!entry || !entry->is_object()) {
        return std::nullopt;
    }
    return names_of(*entry);
}

ShortcutFile::ShortcutFile(std::filesystem::path path, FileIdentity identity, std::uint64_t bytes_read,
                           std::vector<std::string> names)
    : _path(std::move(path)), _identity(identity), _read_at_ns(file_clock_now_ns()), _bytes_read(bytes_read),
      _names(std::move(names)) {}

std::shared_ptr<const ShortcutFile> ShortcutFile::read(const std::filesystem::path& path) {
    const FileContent content = read_regular_file(path, kMaxShortcutFileBytes);
    // A file that could not even be opened (no permission) is known by what a look at it sees.
    const auto identity = content.identity ? content.identity : file_identity(path);
    if (!identity || (!content.bytes && content.failure == ReadFailure::missing)) {
        return nullptr;
    }
    std::vector<std::string> names;
    if (content.bytes) {
        names = claimed_names(*content.bytes).value_or(std::vector<std::string>());
    }
    return std::shared_ptr<const ShortcutFile>(
        new ShortcutFile(path, *identity, content.bytes ? content.bytes->size() : 0, std::move(names)));
}

bool ShortcutFile::is_current(const FileIdentity& listed) const {
    // Times are kept in steps: a change made in the step of the reading could leave every figure as it was.
    // The change time is not asked for here: making a file sets it to now, and a copy that keeps the
    // modification time (cp -p) changes it anyway, which the identity's comparison sees.
    return listed == _identity && _identity.modified_ns + kFileTimeStep.count() < _read_at_ns;
}

std::shared_ptr<const ShortcutSheet> ShortcutFile::sheet(std::string_view platform,
                                                         std::string_view lower_name) const {
    if (_sheet) {
        return _sheet;
    }
    const FileContent content = read_regular_file(_path, kMaxShortcutFileBytes);
    const auto entry = content.bytes ? parse_json_document(*content.bytes) : std::nullopt;
    if (!entry || !entry->is_object()) {
        return nullptr;
    }
    // Changed since its names were registered, the file counts only while it still claims the name; the
    // folder's watcher has the catalogue read again meanwhile.
    const auto names = names_of(*entry);
    const bool claims = std::any_of(names.begin(), names.end(), [&](const std::string& name) {
        return !is_blank(name) && unicode_lower(name) == lower_name;
    });
    if (!claims) {
        return nullptr;
    }
    auto sheet = std::make_shared<const ShortcutSheet>(build_sheet(*entry, platform));
    if (content.identity == _identity) {
        _sheet = sheet;
    }
    return sheet;
}

} // namespace quorvia
