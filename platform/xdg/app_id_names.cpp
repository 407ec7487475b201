#include "platform/xdg/app_id_names.h"

#include "core/environment.h"
#include "core/file_system.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <sstream>

namespace quorvia {

namespace {

std::vector<std::filesystem::path> absolute_folders(std::string_view list) {
    std::vector<std::filesystem::path> folders;
    std::size_t start = 0;
    while (start <= list.size()) {
        const std::size_t colon = std::min(list.find(':', start), list.size());
        const std::filesystem::path folder(list.substr(start, colon - start));
        if (folder.is_absolute()) {
            folders.push_back(folder);
        }
        start = colon + 1;
    }
    return folders;
}

std::string_view trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

std::string unescaped_value(std::string_view value) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        switch (value[++i]) {
        case 's':
            out += ' ';
            break;
        case 'n':
            out += '\n';
            break;
        case 't':
            out += '\t';
            break;
        case 'r':
            out += '\r';
            break;
        case '\\':
            out += '\\';
            break;
        default:
            out += '\\';
            out += value[i];
            break;
        }
    }
    return out;
}

// The arguments of an Exec value: separated by spaces, double quotes group, and inside them a backslash
// escapes the next character. Nothing when a quote is left open.
std::optional<std::vector<std::string>> exec_arguments(std::string_view value) {
    std::vector<std::string> arguments;
    std::string current;
    bool in_argument = false;
    bool quoted = false;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (quoted) {
            if (c == '"') {
                quoted = false;
            } else if (c == '\\' && i + 1 < value.size()) {
                current += value[++i];
            } else {
                current += c;
            }
        } else if (c == ' ' || c == '\t' || c == '\n') {
            if (in_argument) {
                arguments.push_back(std::move(current));
                current.clear();
                in_argument = false;
            }
        } else {
            in_argument = true;
            if (c == '"') {
                quoted = true;
            } else {
                current += c;
            }
        }
    }
    if (quoted) {
        return std::nullopt;
    }
    if (in_argument) {
        arguments.push_back(std::move(current));
    }
    return arguments;
}

bool is_field_code(const std::string& argument) {
    return argument.size() == 2 && argument[0] == '%';
}

bool is_assignment(const std::string& argument) {
    const auto equals = argument.find('=');
    return equals != std::string::npos && equals > 0 && argument.find('/') > equals;
}

std::string ascii_lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

void add_once(std::vector<std::string>& names, std::string name) {
    if (name.empty()) {
        return;
    }
    const auto lower = ascii_lower(name);
    const bool known = std::any_of(names.begin(), names.end(),
                                   [&](const std::string& other) { return ascii_lower(other) == lower; });
    if (!known) {
        names.push_back(std::move(name));
    }
}

// An app_id comes from the client that owns the window: only a plain file name may be looked up.
bool usable_as_file_name(std::string_view app_id) {
    return !app_id.empty() && app_id.find('/') == std::string_view::npos && app_id != "." && app_id != ".." &&
           app_id.find('\0') == std::string_view::npos;
}

// Desktop entries are a few kilobytes; those that carry every translation of their names and keywords reach a
// few tens of kilobytes. A larger file is no entry the program needs, and is left unread.
constexpr std::size_t kMaxDesktopEntryBytes = 256 * 1024;

} // namespace

std::vector<std::filesystem::path> xdg_data_folders(const char* data_home, const char* data_dirs,
                                                    const char* home) {
    std::vector<std::filesystem::path> folders;
    if (data_home && std::filesystem::path(data_home).is_absolute()) {
        folders.emplace_back(data_home);
    } else if (home && std::filesystem::path(home).is_absolute()) {
        folders.push_back(std::filesystem::path(home) / ".local" / "share");
    }
    const std::string_view dirs = data_dirs && *data_dirs ? data_dirs : "/usr/local/share:/usr/share";
    for (auto& folder : absolute_folders(dirs)) {
        folders.push_back(std::move(folder));
    }
    return folders;
}

std::vector<std::filesystem::path> xdg_data_folders() {
    return xdg_data_folders(environment_text("XDG_DATA_HOME").c_str(),
                            environment_text("XDG_DATA_DIRS").c_str(), environment_text("HOME").c_str());
}

std::optional<std::string> desktop_entry_exec(std::string_view entry_text) {
    std::istringstream lines{std::string(entry_text)};
    std::string line;
    bool in_main_group = false;
    while (std::getline(lines, line)) {
        const std::string_view text = trimmed(line);
        if (text.empty() || text.front() == '#') {
            continue;
        }
        if (text.front() == '[') {
            in_main_group = text == "[Desktop Entry]";
            continue;
        }
        const auto equals = text.find('=');
        if (!in_main_group || equals == std::string_view::npos || trimmed(text.substr(0, equals)) != "Exec") {
            continue;
        }
        return unescaped_value(trimmed(text.substr(equals + 1)));
    }
    return std::nullopt;
}

std::optional<std::string> exec_program_name(std::string_view exec_value) {
    const auto arguments = exec_arguments(exec_value);
    if (!arguments) {
        return std::nullopt;
    }
    auto it = arguments->begin();
    const auto end = arguments->end();
    while (it != end && is_assignment(*it)) {
        ++it;
    }
    if (it != end && (*it == "env" || it->ends_with("/env"))) {
        ++it;
        while (it != end && (is_assignment(*it) || it->starts_with("-"))) {
            const bool takes_value = *it == "-u" || *it == "--unset" || *it == "-C" || *it == "--chdir";
            ++it;
            if (takes_value && it != end) {
                ++it;
            }
        }
    }
    if (it == end || is_field_code(*it)) {
        return std::nullopt;
    }
    const auto slash = it->rfind('/');
    std::string name = slash == std::string::npos ? *it : it->substr(slash + 1);
    if (name.empty()) {
        return std::nullopt;
    }
    return name;
}

std::vector<std::string> app_id_application_names(std::string_view app_id,
                                                  const std::vector<std::filesystem::path>& data_folders) {
    std::vector<std::string> names;
    if (app_id.empty()) {
        return names;
    }
    add_once(names, std::string(app_id));
    const auto dot = app_id.rfind('.');
    if (dot != std::string_view::npos) {
        add_once(names, std::string(app_id.substr(dot + 1)));
    }
    if (!usable_as_file_name(app_id)) {
        return names;
    }
    const std::string file_name = std::string(app_id) + ".desktop";
    for (const auto& folder : data_folders) {
        // A FIFO or a device of that name is refused without waiting on it, like a file that cannot be read.
        const FileContent text =
            read_regular_file(folder / "applications" / file_name, kMaxDesktopEntryBytes);
        if (!text.bytes) {
            continue;
        }
        if (const auto exec = desktop_entry_exec(*text.bytes)) {
            if (auto program = exec_program_name(*exec)) {
                add_once(names, std::move(*program));
            }
        }
        break; // the first folder that has the file hides the others
    }
    return names;
}

} // namespace quorvia
