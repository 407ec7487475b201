#include "tools/shortcuts/shortcut_file_check.h"

#include "core/json_document.h"
#include "core/sheet_builder.h"
#include "tools/shortcuts/located_json.h"
#include "tools/shortcuts/key_notation.h"

#include <QString>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <map>
#include <optional>
#include <utility>

namespace quorvia {
namespace {

constexpr std::string_view placeholder_prefix = "TODO";
bool is_text(const Json& value) {
    return value.is_string();
}

std::string type_name(const Json& value) {
    switch (value.type()) {
    case Json::value_t::null:
        return "null";
    case Json::value_t::boolean:
        return value.get<bool>() ? "true" : "false";
    case Json::value_t::string:
        return "a string";
    case Json::value_t::array:
        return "an array";
    case Json::value_t::object:
        return "an object";
    default:
        // Also a number too large to hold, kept as written.
        return "a number";
    }
}

bool has_space_around(const std::string& text) {
    const QString name = QString::fromStdString(text);
    return !name.isEmpty() && (name.front().isSpace() || name.back().isSpace());
}

// The text fields of the format and what an empty one shows.
struct TextField {
    std::string_view key;
    std::string_view when_empty;
};

constexpr TextField app_name_field{"app_name", "the title reads \"Application\""};
constexpr TextField category_field{"category", "the category has an empty title"};
constexpr TextField keys_field{"keys", "the row shows an empty key badge"};
constexpr TextField description_field{"description", "the row shows an empty description"};

// The keys of the items seen so far in one category, per system they hold on, with the line of the first.
using KeysSeen = std::map<std::pair<std::string, std::string_view>, int>;

class ShortcutFileWalk {
public:
    ShortcutFileWalk(const std::string& file, std::string_view bytes, CheckedShortcutFile& out)
        : _file(file), _bytes(bytes), _out(out) {}

    void run();

private:
    void _add(FindingKind kind, TextPosition position, std::string message);
    void _add_at(FindingKind kind, const std::string& pointer, std::string message);
    TextPosition _position(const std::string& pointer) const;
    void _check_members(const Json& object, const std::string& pointer,
                        std::initializer_list<std::string_view> known);
    void _check_claims(const Json& entry);
    void _check_process_names(const Json& entry);
    void _check_desktop(const Json& desktop);
    void _check_windows(const Json& entry);
    void _check_window(const Json& window, const std::string& pointer);
    void _check_source(const Json& entry);
    void _check_source_text(const Json& source, std::string_view key);
    void _check_source_checked(const Json& source);
    void _check_shortcuts(const Json& entry);
    void _check_block(const Json& block, const std::string& pointer);
    void _check_item(const Json& item, const std::string& pointer, KeysSeen& keys_seen);
    void _check_platforms(const Json& item, const std::string& pointer);
    void _check_repeated_keys(const Json& item, const std::string& keys, const std::string& keys_pointer,
                              KeysSeen& keys_seen);
    const std::string* _check_text(const Json& object, const std::string& pointer, const TextField& field,
                                   bool placeholders);
    // Checks a member that holds a list; the list when there are elements to look at.
    const Json* _check_list(const Json& object, const std::string& pointer, std::string_view key,
                            std::string_view when_empty);

    const std::string& _file;
    std::string_view _bytes;
    CheckedShortcutFile& _out;
    std::optional<LocatedJson> _located;
};

void ShortcutFileWalk::run() {
    if (_bytes.starts_with("\xEF\xBB\xBF")) {
        _add(FindingKind::byte_order_mark, {1, 1},
             "the file begins with a byte-order mark: the catalogue reads it only in the user's own folder "
             "and skips "
             "it in the shipped one; save it as UTF-8 without BOM");
        return;
    }
    if (const auto bad = first_invalid_utf8(_bytes)) {
        char byte[8];
        std::snprintf(byte, sizeof byte, "0x%02X", static_cast<unsigned char>(_bytes[*bad]));
        _add(FindingKind::invalid_utf8, text_position(_bytes, *bad),
             std::string("byte ") + byte + " is not valid UTF-8: the catalogue skips the file");
        return;
    }
    _located.emplace(_bytes);
    if (const auto& error = _located->error()) {
        const TextPosition where = text_position(_bytes, error->offset);
        if (error->kind == JsonReadError::Kind::too_deep) {
            // Whoever copies such a value recursively can exhaust the stack: the program reads none.
            _add(FindingKind::too_deep, where,
                 "this value stands inside more than " + std::to_string(max_json_depth) +
                     " nested arrays or objects: the catalogue skips the file");
        } else {
            _add(FindingKind::invalid_json, where, error->message + ": the catalogue skips the file");
        }
        return;
    }
    const Json* entry = &_located->document();
    if (!entry->is_object()) {
        _add_at(FindingKind::not_an_object, "",
                "the top-level value is " + type_name(*entry) +
                    ", not an object: the catalogue skips the file");
        return;
    }
    _out.loaded = true;
    for (const auto& repeated : _located->repeated_members()) {
        _add(FindingKind::repeated_member, text_position(_bytes, repeated.offset),
             "member " + in_quotes(repeated.name) +
                 " is given twice in this object: only the last one counts");
    }
    _check_members(*entry, "",
                   {"app_name", "process_names", "windows", "desktop", "source", "shortcuts", "$schema"});
    _check_text(*entry, "", app_name_field, true);
    _check_claims(*entry);
    _check_source(*entry);
    _check_shortcuts(*entry);
}

void ShortcutFileWalk::_add(FindingKind kind, TextPosition position, std::string message) {
    _out.findings.push_back({kind, _file, position.line, position.column, std::move(message)});
}

void ShortcutFileWalk::_add_at(FindingKind kind, const std::string& pointer, std::string message) {
    _add(kind, _position(pointer), std::move(message));
}

TextPosition ShortcutFileWalk::_position(const std::string& pointer) const {
    const auto offset = _located ? _located->value_offset(pointer) : std::nullopt;
    return offset ? text_position(_bytes, *offset) : TextPosition{1, 1};
}

void ShortcutFileWalk::_check_members(const Json& object, const std::string& pointer,
                                      std::initializer_list<std::string_view> known) {
    for (const auto& [key, value] : object.items()) {
        if (std::find(known.begin(), known.end(), key) == known.end()) {
            _add_at(FindingKind::unknown_member, json_pointer_child(pointer, key),
                    "unknown member " + in_quotes(key) + ": nothing reads it");
        }
    }
}

// A file is for processes (and maybe some of their windows) or it is a desktop's own sheet.
void ShortcutFileWalk::_check_claims(const Json& entry) {
    const Json* desktop = json_member(entry, "desktop");
    if (!desktop) {
        _check_process_names(entry);
        _check_windows(entry);
        return;
    }
    if (json_member(entry, "process_names")) {
        _add_at(FindingKind::desktop, "/desktop",
                "'desktop' and 'process_names' are both given: a desktop's own sheet claims no process, so "
                "the catalogue takes the file for its processes only");
        _check_process_names(entry);
        _check_windows(entry);
        return;
    }
    _check_desktop(*desktop);
    if (json_member(entry, "windows")) {
        _add_at(
            FindingKind::windows, "/windows",
            "'windows' chooses among the windows of the file's processes: a desktop's own sheet has none");
    }
}

void ShortcutFileWalk::_check_desktop(const Json& desktop) {
    constexpr std::array<std::string_view, 5> desktops{"windows", "gnome", "kde", "xfce", "sway"};
    const bool known = is_text(desktop) && std::find(desktops.begin(), desktops.end(),
                                                     desktop.get_ref<const std::string&>()) != desktops.end();
    if (!known) {
        _add_at(FindingKind::desktop, "/desktop",
                (is_text(desktop) ? in_quotes(desktop.get_ref<const std::string&>()) : type_name(desktop)) +
                    " is no desktop the program knows: write \"windows\", \"gnome\", \"kde\", \"xfce\" or "
                    "\"sway\", in lower case");
        return;
    }
    _out.desktop = desktop.get_ref<const std::string&>();
    _out.desktop_position = _position("/desktop");
}

void ShortcutFileWalk::_check_windows(const Json& entry) {
    const Json* windows = json_member(entry, "windows");
    if (!windows) {
        return;
    }
    _out.limited_to_windows = true;
    if (!windows->is_array() || windows->empty()) {
        _add_at(
            FindingKind::windows, "/windows",
            "'windows' is " + (windows->is_array() ? std::string("empty") : type_name(*windows)) +
                ", not a list of windows such as {\"class\": \"libreoffice-writer\"}: the file is shown for "
                "no window");
        return;
    }
    for (std::size_t i = 0; i < windows->size(); ++i) {
        _check_window((*windows)[i], json_pointer_child("/windows", i));
    }
    std::sort(_out.windows.begin(), _out.windows.end());
}

void ShortcutFileWalk::_check_window(const Json& window, const std::string& pointer) {
    if (!window.is_object()) {
        _add_at(FindingKind::windows, pointer,
                "this window is " + type_name(window) + ", not an object: it matches no window");
        return;
    }
    _check_members(window, pointer, {"class", "title_ends_with"});
    std::string matched;
    bool usable = true;
    for (const std::string_view key : {std::string_view("class"), std::string_view("title_ends_with")}) {
        const Json* value = json_member(window, key);
        if (!value) {
            continue;
        }
        if (!is_text(*value) || value->get_ref<const std::string&>().empty()) {
            _add_at(FindingKind::windows, json_pointer_child(pointer, key),
                    in_quotes(key) + " is " + (is_text(*value) ? std::string("empty") : type_name(*value)) +
                        ", not a text: this window matches none");
            usable = false;
            continue;
        }
        const auto& text = value->get_ref<const std::string&>();
        matched += std::string(key) + '=' + (key == "class" ? unicode_lower(text) : text) + '\n';
    }
    if (usable && matched.empty()) {
        _add_at(FindingKind::windows, pointer,
                "this window gives neither 'class' nor 'title_ends_with': it matches no window");
        return;
    }
    if (usable) {
        _out.windows.push_back(matched);
    }
}

void ShortcutFileWalk::_check_process_names(const Json& entry) {
    const Json* names = json_member(entry, "process_names");
    const std::string pointer = "/process_names";
    if (!names) {
        _add_at(FindingKind::no_process_names, "",
                "neither 'process_names' nor 'desktop': the file is never shown");
        return;
    }
    if (!names->is_array()) {
        _add_at(FindingKind::no_process_names, pointer,
                "'process_names' is " + type_name(*names) + ", not an array of names: it registers no name");
        return;
    }
    if (names->empty()) {
        _add_at(FindingKind::no_process_names, pointer, "'process_names' is empty: the file is never shown");
        return;
    }
    for (std::size_t i = 0; i < names->size(); ++i) {
        const Json& name = (*names)[i];
        const std::string element = json_pointer_child(pointer, i);
        if (!is_text(name)) {
            _add_at(FindingKind::ignored_process_name, element,
                    "this process name is " + type_name(name) + ", not a string: the catalogue ignores it");
            continue;
        }
        const auto& text = name.get_ref<const std::string&>();
        if (is_blank(text)) {
            _add_at(FindingKind::ignored_process_name, element,
                    "this process name is empty or only white space: the catalogue ignores it");
            continue;
        }
        if (has_space_around(text)) {
            _add_at(FindingKind::spaced_process_name, element,
                    "process name " + in_quotes(text) +
                        " has white space around it: it is registered with it and matches no process");
        }
        const std::string lower = unicode_lower(text);
        const auto earlier =
            std::find_if(_out.names.begin(), _out.names.end(),
                         [&](const ClaimedProcessName& claimed) { return claimed.lower == lower; });
        if (earlier != _out.names.end()) {
            _add_at(FindingKind::repeated_process_name, element,
                    "process name " + in_quotes(text) + " is already listed on line " +
                        std::to_string(earlier->position.line) + " (names are compared without case)");
            continue;
        }
        _out.names.push_back({lower, text, _position(element)});
    }
}

void ShortcutFileWalk::_check_source(const Json& entry) {
    const Json* source = json_member(entry, "source");
    if (!source) {
        _add_at(FindingKind::source, "",
                "no 'source': say where the shortcuts come from with {\"url\": ..., \"version\": ...}");
        return;
    }
    if (!source->is_object()) {
        _add_at(FindingKind::source, "/source",
                "'source' is " + type_name(*source) + ", not an object {\"url\": ..., \"version\": ...}");
        return;
    }
    _check_members(*source, "/source", {"url", "version", "checked"});
    _check_source_text(*source, "url");
    _check_source_text(*source, "version");
    _check_source_checked(*source);
}

void ShortcutFileWalk::_check_source_checked(const Json& source) {
    const Json* checked = json_member(source, "checked");
    const std::string pointer = "/source/checked";
    if (!checked) {
        _add_at(FindingKind::unchecked_source, "/source",
                "no 'checked' in 'source': list exactly what the shortcuts were checked against, such as "
                "\"repo <url> <path> @ <release>\", \"deb <package> <version> <path>\" or \"vendor <url>\"");
        return;
    }
    if (!checked->is_array()) {
        _add_at(FindingKind::source, pointer,
                "'source.checked' is " + type_name(*checked) + ", not an array of strings");
        return;
    }
    if (checked->empty()) {
        _add_at(FindingKind::source, pointer, "'source.checked' is empty: name what was checked");
        return;
    }
    for (std::size_t i = 0; i < checked->size(); ++i) {
        const Json& what = (*checked)[i];
        const std::string element = json_pointer_child(pointer, i);
        if (!is_text(what)) {
            _add_at(FindingKind::source, element,
                    "this element of 'source.checked' is " + type_name(what) + ", not a string");
            continue;
        }
        const auto& text = what.get_ref<const std::string&>();
        if (is_blank(text)) {
            _add_at(FindingKind::source, element,
                    "this element of 'source.checked' is empty or only white space");
        } else if (text.starts_with(placeholder_prefix)) {
            _add_at(FindingKind::placeholder, element,
                    "'source.checked' still holds the placeholder " + in_quotes(text));
        }
    }
}

void ShortcutFileWalk::_check_source_text(const Json& source, std::string_view key) {
    const Json* value = json_member(source, key);
    const std::string pointer = json_pointer_child("/source", key);
    const std::string name = "'source." + std::string(key) + "'";
    if (!value) {
        _add_at(FindingKind::source, "/source", "no " + in_quotes(key) + " in 'source'");
        return;
    }
    if (!is_text(*value)) {
        _add_at(FindingKind::source, pointer, name + " is " + type_name(*value) + ", not a string");
        return;
    }
    const auto& text = value->get_ref<const std::string&>();
    if (text.empty()) {
        _add_at(FindingKind::source, pointer, name + " is empty");
    } else if (text.starts_with(placeholder_prefix)) {
        _add_at(FindingKind::placeholder, pointer, name + " still holds the placeholder " + in_quotes(text));
    } else if (key == "url") {
        const std::size_t scheme = text.starts_with("https://") ? 8 : text.starts_with("http://") ? 7 : 0;
        const bool host =
            scheme > 0 && text.size() > scheme && std::isalnum(static_cast<unsigned char>(text[scheme]));
        if (!host) {
            _add_at(FindingKind::source, pointer,
                    name + " is no web address starting with https:// or http://");
        }
    }
}

void ShortcutFileWalk::_check_shortcuts(const Json& entry) {
    const Json* blocks = _check_list(entry, "", "shortcuts", "no category is shown");
    if (!blocks) {
        return;
    }
    for (std::size_t i = 0; i < blocks->size(); ++i) {
        const std::string pointer = json_pointer_child("/shortcuts", i);
        const Json& block = (*blocks)[i];
        if (!block.is_object()) {
            _add_at(FindingKind::ignored_element, pointer,
                    "this element of 'shortcuts' is " + type_name(block) +
                        ", not a category object: it is skipped");
            continue;
        }
        _check_block(block, pointer);
    }
}

void ShortcutFileWalk::_check_block(const Json& block, const std::string& pointer) {
    _check_members(block, pointer, {"category", "items"});
    _check_text(block, pointer, category_field, true);
    const Json* items = _check_list(block, pointer, "items", "the category has no rows");
    if (!items) {
        return;
    }
    KeysSeen keys_seen;
    const std::string items_pointer = json_pointer_child(pointer, "items");
    for (std::size_t i = 0; i < items->size(); ++i) {
        const std::string item_pointer = json_pointer_child(items_pointer, i);
        const Json& item = (*items)[i];
        if (!item.is_object()) {
            _add_at(FindingKind::ignored_element, item_pointer,
                    "this element of 'items' is " + type_name(item) +
                        ", not a shortcut object: it is skipped");
            continue;
        }
        _check_item(item, item_pointer, keys_seen);
    }
}

void ShortcutFileWalk::_check_item(const Json& item, const std::string& pointer, KeysSeen& keys_seen) {
    _check_members(item, pointer, {"keys", "description", "platforms"});
    if (const std::string* keys = _check_text(item, pointer, keys_field, false)) {
        const std::string keys_pointer = json_pointer_child(pointer, "keys");
        if (const auto problem = key_notation_problem(*keys)) {
            _add_at(FindingKind::key_notation, keys_pointer, *problem);
        }
        _check_repeated_keys(item, *keys, keys_pointer, keys_seen);
    }
    _check_text(item, pointer, description_field, true);
    _check_platforms(item, pointer);
}

void ShortcutFileWalk::_check_platforms(const Json& item, const std::string& pointer) {
    const Json* platforms = json_member(item, "platforms");
    if (!platforms) {
        return;
    }
    const std::string platforms_pointer = json_pointer_child(pointer, "platforms");
    if (!platforms->is_array()) {
        _add_at(FindingKind::platforms, platforms_pointer,
                "'platforms' is " + type_name(*platforms) +
                    ", not an array of \"windows\" and \"linux\": the shortcut shows on every system");
        return;
    }
    for (std::size_t i = 0; i < platforms->size(); ++i) {
        const Json& name = (*platforms)[i];
        const bool known =
            is_text(name) && std::find(kShortcutPlatforms.begin(), kShortcutPlatforms.end(),
                                       name.get_ref<const std::string&>()) != kShortcutPlatforms.end();
        if (!known) {
            _add_at(FindingKind::platforms, json_pointer_child(platforms_pointer, i),
                    (is_text(name) ? in_quotes(name.get_ref<const std::string&>()) : type_name(name)) +
                        " is no system the program knows: write \"windows\" or \"linux\", in lower case");
        }
    }
}

// The same keys twice in a category mislead only where both shortcuts are shown: an item for Windows and
// one for Linux may well share their keys.
void ShortcutFileWalk::_check_repeated_keys(const Json& item, const std::string& keys,
                                            const std::string& keys_pointer, KeysSeen& keys_seen) {
    const int line = _position(keys_pointer).line;
    std::optional<int> earlier;
    std::string shared_on;
    std::size_t shared = 0;
    for (const std::string_view platform : kShortcutPlatforms) {
        if (!item_holds_on(item, platform)) {
            continue;
        }
        const auto [seen, inserted] = keys_seen.emplace(std::pair(keys, platform), line);
        if (!inserted) {
            earlier = std::min(earlier.value_or(seen->second), seen->second);
            shared_on += (shared++ ? ", " : "") + std::string(platform);
        }
    }
    if (!earlier) {
        return;
    }
    _add_at(FindingKind::duplicate_keys, keys_pointer,
            in_quotes(keys) + " is already listed in this category on line " + std::to_string(*earlier) +
                (shared == kShortcutPlatforms.size() ? "" : " for the same system (" + shared_on + ")"));
}

const std::string* ShortcutFileWalk::_check_text(const Json& object, const std::string& pointer,
                                                 const TextField& field, bool placeholders) {
    const Json* value = json_member(object, field.key);
    const std::string name = in_quotes(field.key);
    if (!value) {
        _add_at(FindingKind::empty_value, pointer, "no " + name + ": " + std::string(field.when_empty));
        return nullptr;
    }
    const std::string value_pointer = json_pointer_child(pointer, field.key);
    if (!is_text(*value)) {
        _add_at(FindingKind::not_a_string, value_pointer,
                name + " is " + type_name(*value) + ", not a string");
        return nullptr;
    }
    const auto& text = value->get_ref<const std::string&>();
    if (text.empty()) {
        _add_at(FindingKind::empty_value, value_pointer,
                name + " is empty: " + std::string(field.when_empty));
        return nullptr;
    }
    if (placeholders && text.starts_with(placeholder_prefix)) {
        _add_at(FindingKind::placeholder, value_pointer,
                name + " still holds the placeholder " + in_quotes(text));
        return nullptr;
    }
    return &text;
}

const Json* ShortcutFileWalk::_check_list(const Json& object, const std::string& pointer,
                                          std::string_view key, std::string_view when_empty) {
    const Json* list = json_member(object, key);
    const std::string name = in_quotes(key);
    if (!list) {
        _add_at(FindingKind::empty_value, pointer, "no " + name + ": " + std::string(when_empty));
        return nullptr;
    }
    const std::string list_pointer = json_pointer_child(pointer, key);
    if (!list->is_array()) {
        _add_at(FindingKind::not_an_array, list_pointer,
                name + " is " + type_name(*list) + ", not an array: " + std::string(when_empty));
        return nullptr;
    }
    if (list->empty()) {
        _add_at(FindingKind::empty_value, list_pointer, name + " is empty: " + std::string(when_empty));
        return nullptr;
    }
    return list;
}

} // namespace

CheckedShortcutFile check_shortcut_file(const std::string& file, std::string_view bytes) {
    CheckedShortcutFile out;
    ShortcutFileWalk(file, bytes, out).run();
    return out;
}

} // namespace quorvia
