#include "core/shortcut_file.h"

#include "core/json_document.h"
#include "core/json_reader.h"
#include "core/sheet_builder.h"
#include "core/sheet_limits.h"
#include "core/text.h"

#include <algorithm>

namespace quorvia {
namespace {

std::vector<std::string> names_of(const Json& entry) {
    std::vector<std::string> names;
    const Json* listed = json_member(entry, "process_names");
    if (listed && listed->is_array()) {
        for (const auto& name : *listed) {
            if (name.is_string()) {
                names.push_back(name.get<std::string>());
            }
        }
    }
    return names;
}

// Keeps, of a whole shortcut file, the strings of its top-level "process_names" array: the catalogue reads
// every file at start-up, and building each whole document would cost most of its time (the sheet is built
// when its application first comes to the front).
class ProcessNamesReader : public JsonHandler {
public:
    void start(bool is_object, std::size_t /*offset*/) override {
        if (_depth == 0) {
            _object = is_object;
        } else if (_depth == 1 && _names_member) {
            _in_names = !is_object;
        }
        ++_depth;
    }
    void end() override {
        if (--_depth == 1) {
            _in_names = false;
        }
    }
    void key(std::string& name, std::size_t /*offset*/) override {
        if (_depth == 1) {
            // A repeated member counts with its last value, as in the document.
            _names_member = name == "process_names";
            if (_names_member) {
                _names.clear();
            }
        }
    }
    void string(std::string& text, std::size_t /*offset*/) override {
        if (_in_names && _depth == 2) {
            _names.push_back(std::move(text));
        }
    }
    void scalar(Json&& /*value*/, std::size_t /*offset*/) override {}

    bool is_object() const { return _object; }
    std::vector<std::string>& names() { return _names; }

private:
    std::size_t _depth = 0;
    bool _object = false;
    bool _names_member = false;
    bool _in_names = false;
    std::vector<std::string> _names;
};

} // namespace

std::optional<std::vector<std::string>> claimed_names(std::string_view bytes) {
    ProcessNamesReader reader;
    if (read_json(bytes, reader) || !reader.is_object()) {
        return std::nullopt;
    }
    return std::move(reader.names());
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

std::shared_ptr<const ShortcutFile> ShortcutFile::known(const std::filesystem::path& path, FileIdentity identity,
                                                       std::vector<std::string> names) {
    return std::shared_ptr<const ShortcutFile>(new ShortcutFile(path, identity, identity.size, std::move(names)));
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
