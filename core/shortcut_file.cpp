#include "core/shortcut_file.h"

#include "core/json_document.h"
#include "core/json_reader.h"
#include "core/sheet_builder.h"
#include "core/sheet_limits.h"
#include "core/shortcut_file_problem.h"
#include "core/text.h"

#include <algorithm>

namespace quorvia {
namespace {

// Keeps, of a whole shortcut file, what it claims: the strings of its top-level "process_names" array,
// its "windows" entries and its "desktop". The catalogue reads every file at start-up, and building each
// whole document would cost most of its time (the sheet is built when its application first comes to the
// front). A repeated member counts with its last value, as in the document.
class ClaimsReader : public JsonHandler {
public:
    void start(bool is_object, std::size_t /*offset*/) override {
        if (_depth == 0) {
            _object = is_object;
        } else if (_depth == 1) {
            _in_list = !is_object && (_member == Member::process_names || _member == Member::windows);
        } else if (_depth == 2 && _in_list && _member == Member::windows) {
            _entry = is_object ? std::optional(WindowMatch{}) : std::nullopt;
            _entry_usable = is_object;
        } else if (_depth == 3 && _entry && _entry_key != EntryKey::other) {
            _entry_usable = false;
        }
        ++_depth;
    }
    void end() override {
        --_depth;
        if (_depth == 2 && _entry) {
            if (_entry_usable && (_entry->class_lower || _entry->title_ends_with)) {
                _claims.windows.push_back(std::move(*_entry));
            }
            _entry.reset();
        } else if (_depth == 1) {
            _in_list = false;
        }
    }
    void key(std::string& name, std::size_t /*offset*/) override {
        if (_depth == 1) {
            _member = name == "process_names" ? Member::process_names
                      : name == "windows"     ? Member::windows
                      : name == "desktop"     ? Member::desktop
                                              : Member::other;
            if (_member == Member::process_names) {
                _claims.names.clear();
            } else if (_member == Member::windows) {
                // Whatever its value: a file limited to windows it does not describe is shown for none.
                _claims.windows.clear();
                _claims.has_windows = true;
            } else if (_member == Member::desktop) {
                _claims.desktop.clear();
            }
        } else if (_depth == 3 && _entry) {
            _entry_key = name == "class"             ? EntryKey::window_class
                         : name == "title_ends_with" ? EntryKey::title_ends_with
                                                     : EntryKey::other;
        }
    }
    void string(std::string& text, std::size_t /*offset*/) override {
        if (_depth == 1 && _member == Member::desktop) {
            _claims.desktop = unicode_lower(text);
        } else if (_depth == 2 && _in_list && _member == Member::process_names) {
            _claims.names.push_back(std::move(text));
        } else if (_depth == 3 && _entry && _entry_key == EntryKey::window_class) {
            _entry->class_lower = unicode_lower(text);
        } else if (_depth == 3 && _entry && _entry_key == EntryKey::title_ends_with) {
            _entry->title_ends_with = std::move(text);
        }
    }
    void scalar(Json&& /*value*/, std::size_t /*offset*/) override {
        if (_depth == 3 && _entry && _entry_key != EntryKey::other) {
            _entry_usable = false;
        }
    }

    bool is_object() const { return _object; }
    FileClaims& claims() { return _claims; }

private:
    enum class Member { other, process_names, windows, desktop };
    enum class EntryKey { other, window_class, title_ends_with };

    std::size_t _depth = 0;
    bool _object = false;
    Member _member = Member::other;
    bool _in_list = false;
    // The "windows" entry being read, and whether each member it gives is a string.
    std::optional<WindowMatch> _entry;
    bool _entry_usable = false;
    EntryKey _entry_key = EntryKey::other;
    FileClaims _claims;
};

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

std::string_view without_mark(std::string_view bytes, bool users_own) {
    if (users_own && bytes.starts_with(byte_order_mark)) {
        bytes.remove_prefix(byte_order_mark.size());
    }
    return bytes;
}

} // namespace

bool WindowMatch::matches(const WindowIdentity& window) const {
    if (class_lower &&
        std::none_of(window.classes.begin(), window.classes.end(),
                     [&](const std::string& name) { return unicode_lower(name) == *class_lower; })) {
        return false;
    }
    return !title_ends_with || window.title.ends_with(*title_ends_with);
}

std::optional<FileClaims> shortcut_file_claims(std::string_view bytes) {
    ClaimsReader reader;
    if (read_json(bytes, reader) || !reader.is_object()) {
        return std::nullopt;
    }
    return std::move(reader.claims());
}

std::optional<std::vector<std::string>> claimed_names(std::string_view bytes) {
    auto claims = shortcut_file_claims(bytes);
    return claims ? std::optional(std::move(claims->names)) : std::nullopt;
}

ShortcutFile::ShortcutFile(std::filesystem::path path, FileIdentity identity, std::uint64_t bytes_read,
                           FileClaims claims)
    : _path(std::move(path)), _identity(identity), _read_at_ns(file_clock_now_ns()), _bytes_read(bytes_read),
      _claims(std::move(claims)) {}

std::shared_ptr<const ShortcutFile> ShortcutFile::read(const std::filesystem::path& path, bool users_own) {
    const FileContent content = read_regular_file(path, kMaxShortcutFileBytes);
    // A file that could not even be opened (no permission) is known by what a look at it sees.
    const auto identity = content.identity ? content.identity : file_identity(path);
    if (!identity || (!content.bytes && content.failure == ReadFailure::missing)) {
        return nullptr;
    }
    const std::string_view text =
        without_mark(content.bytes ? *content.bytes : std::string_view(), users_own);
    auto claims = content.bytes ? shortcut_file_claims(text) : std::nullopt;
    auto problem = shortcut_file_problem(content, text, claims);
    std::shared_ptr<ShortcutFile> file(new ShortcutFile(
        path, *identity, content.bytes ? content.bytes->size() : 0, claims.value_or(FileClaims{})));
    file->_users_own = users_own;
    file->_problem = std::move(problem);
    return file;
}

std::shared_ptr<const ShortcutFile> ShortcutFile::known(const std::filesystem::path& path, FileIdentity identity,
                                                       FileClaims claims, bool users_own) {
    std::shared_ptr<ShortcutFile> file(new ShortcutFile(path, identity, identity.size, std::move(claims)));
    file->_users_own = users_own;
    return file;
}

bool ShortcutFile::is_current(const FileIdentity& listed) const {
    // Times are kept in steps: a change made in the step of the reading could leave every figure as it was.
    // The change time is not asked for here: making a file sets it to now, and a copy that keeps the
    // modification time (cp -p) changes it anyway, which the identity's comparison sees.
    return listed == _identity && _identity.modified_ns + kFileTimeStep.count() < _read_at_ns;
}

std::shared_ptr<const ShortcutSheet> ShortcutFile::sheet(std::string_view platform,
                                                         std::string_view lower_name,
                                                         std::string_view lower_desktop) const {
    if (_sheet) {
        return _sheet;
    }
    const FileContent content = read_regular_file(_path, kMaxShortcutFileBytes);
    const std::string_view text =
        without_mark(content.bytes ? *content.bytes : std::string_view(), _users_own);
    const auto claims = content.bytes ? shortcut_file_claims(text) : std::nullopt;
    const auto entry = claims ? parse_json_document(text) : std::nullopt;
    if (!entry || !entry->is_object()) {
        return nullptr;
    }
    // Changed since its claims were registered, the file counts only while it still claims the name (or
    // the desktop); the folder's watcher has the catalogue read again meanwhile.
    const bool claimed =
        lower_name.empty()
            ? !lower_desktop.empty() && claims->desktop == lower_desktop
            : std::any_of(claims->names.begin(), claims->names.end(), [&](const std::string& name) {
                  return !is_blank(name) && unicode_lower(name) == lower_name;
              });
    if (!claimed) {
        return nullptr;
    }
    auto sheet = std::make_shared<const ShortcutSheet>(build_sheet(*entry, platform));
    if (content.identity == _identity) {
        _sheet = sheet;
    }
    return sheet;
}

} // namespace quorvia
