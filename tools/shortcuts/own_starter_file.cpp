#include "tools/shortcuts/own_starter_file.h"

#include "core/file_system.h"
#include "core/sheet_limits.h"
#include "core/shortcut_file.h"
#include "core/text.h"
#include "tools/shortcuts/starter_file.h"

#include <QByteArray>
#include <QFile>

#include <algorithm>
#include <system_error>

namespace quorvia {

namespace fs = std::filesystem;

std::optional<std::string> starter_file_name(const std::vector<std::string>& process_names) {
    if (process_names.empty()) {
        return std::nullopt;
    }
    std::string stem = process_names.front();
    if (stem.size() > 4 && ascii_lower(stem.substr(stem.size() - 4)) == ".exe") {
        stem.resize(stem.size() - 4);
    }
    // Characters that separate folders, or that Windows refuses in a name.
    if (stem.empty() || stem == "." || stem == ".." ||
        stem.find_first_of("/\\:*?\"<>|") != std::string::npos) {
        return std::nullopt;
    }
    return stem + ".json";
}

std::optional<std::string> shipped_file_text(const fs::path& folder, const std::string& name) {
    const std::string lower = unicode_lower(name);
    std::optional<std::string> found;
    std::error_code error;
    fs::directory_iterator it(folder, error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        if (!has_json_suffix(it->path())) {
            continue;
        }
        FileContent content = read_regular_file(it->path(), kMaxShortcutFileBytes);
        const auto claims = content.bytes ? shortcut_file_claims(*content.bytes) : std::nullopt;
        if (!claims || claims->has_windows) {
            continue;
        }
        if (std::any_of(claims->names.begin(), claims->names.end(),
                        [&](const std::string& claimed) { return unicode_lower(claimed) == lower; })) {
            found = std::move(content.bytes);
        }
    }
    return found;
}

std::string own_file_text(const fs::path& shipped_folder, const std::vector<std::string>& process_names,
                          std::string_view platform) {
    std::optional<std::string> text;
    if (process_names.size() == 1) {
        text = shipped_file_text(shipped_folder, process_names.front());
    }
    if (!text) {
        text = starter_file(process_names);
    }
    if (platform != "windows") {
        return *text;
    }
    std::string crlf;
    crlf.reserve(text->size() + text->size() / 16);
    for (std::size_t i = 0; i < text->size(); ++i) {
        if ((*text)[i] == '\n' && (i == 0 || (*text)[i - 1] != '\r')) {
            crlf += '\r';
        }
        crlf += (*text)[i];
    }
    return crlf;
}

Status write_own_starter_file(const SettingsLocation& location, const std::vector<std::string>& process_names,
                              fs::path& written) {
    return write_own_starter_file(location, process_names, starter_file(process_names), written);
}

Status write_own_starter_file(const SettingsLocation& location, const std::vector<std::string>& process_names,
                              const std::string& text, fs::path& written) {
    const auto name = starter_file_name(process_names);
    if (!name) {
        return Status::failure("'" + process_names.front() + "' cannot name a file");
    }
    std::error_code error;
    if (location.home && !fs::is_directory(*location.home, error)) {
        return Status::failure("the home folder " + path_for_display(*location.home) + " does not exist");
    }
    const fs::path folder = user_shortcuts_folder(location.file);
    fs::create_directories(folder, error);
    if (error) {
        return Status::failure("cannot make " + path_for_display(folder) + ": " + error.message());
    }
    // UTF-8 whatever the system's own encoding of file names.
    written = folder / fs::path(std::u8string(name->begin(), name->end()));
    QFile file(written);
    // Made here or not at all: a file of that name, even one made a moment ago, is never replaced.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        return Status::failure((file.exists() ? path_for_display(written) + " already exists"
                                              : file.errorString().toStdString()) +
                               ": nothing written");
    }
    const QByteArray bytes = QByteArray::fromStdString(text);
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        const std::string why = file.errorString().toStdString();
        file.remove();
        return Status::failure("cannot write " + path_for_display(written) + ": " + why);
    }
    return Status::success();
}

} // namespace quorvia
