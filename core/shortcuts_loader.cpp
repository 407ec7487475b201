#include "core/shortcuts_loader.h"

#include "core/file_system.h"
#include "core/sheet_limits.h"
#include "core/text.h"

#include <algorithm>
#include <cstdint>
#include <system_error>
#include <unordered_set>

namespace quorvia {

ShortcutsLoader::ShortcutsLoader(std::vector<std::filesystem::path> folders, std::string platform)
    : _folders(std::move(folders)), _platform(std::move(platform)) {
    reload();
}

void ShortcutsLoader::reload() {
    std::vector<FolderFiles> read;
    for (std::size_t i = 0; i < _folders.size(); ++i) {
        read.push_back(_read_folder(_folders[i], i < _read.size() ? _read[i] : FolderFiles{}));
    }
    _read = std::move(read);
    _by_process_lower.clear();
    std::unordered_set<const ShortcutFile*> still_read;
    for (const auto& folder : _read) {
        for (const auto& [name, file] : folder.files) {
            _register_names(file);
            still_read.insert(file.get());
        }
    }
    std::erase_if(_with_sheets, [&](const auto& file) { return !still_read.contains(file.get()); });
}

ShortcutsLoader::FolderFiles ShortcutsLoader::_read_folder(const std::filesystem::path& folder,
                                                           const FolderFiles& before) const {
    FolderFiles now{folder, {}, false};
    std::unordered_map<std::filesystem::path::string_type, std::shared_ptr<const ShortcutFile>> known;
    for (const auto& [name, file] : before.files) {
        known.emplace(name.native(), file);
    }
    std::error_code error;
    std::filesystem::directory_iterator it(folder, error);
    if (error) {
        return now;
    }
    std::uint64_t bytes = 0;
    // The listing order decides which file wins a name that several files claim: no sorting.
    for (; it != std::filesystem::directory_iterator(); it.increment(error)) {
        if (error) {
            break;
        }
        const auto& path = it->path();
        if (!has_json_suffix(path)) {
            continue;
        }
        if (now.files.size() == kMaxShortcutFilesPerFolder) {
            now.cut_short = true;
            break;
        }
        // A file known from the last reading is looked at first, and kept while it is the same version.
        std::shared_ptr<const ShortcutFile> file;
        if (const auto found = known.find(path.filename().native()); found != known.end()) {
            const auto listed = file_identity(path);
            if (!listed) {
                continue;
            }
            if (found->second->is_current(*listed)) {
                file = found->second;
            }
        }
        if (!file) {
            file = ShortcutFile::read(path);
        }
        if (!file) {
            continue;
        }
        if (bytes + file->bytes_read() > kMaxShortcutFolderBytes) {
            now.cut_short = true;
            break;
        }
        bytes += file->bytes_read();
        now.files.emplace_back(path.filename(), std::move(file));
    }
    return now;
}

ShortcutsLoader::Entry ShortcutsLoader::get_shortcuts(std::string_view process_name) const {
    const std::string lower = unicode_lower(process_name);
    const auto it = _by_process_lower.find(lower);
    if (it == _by_process_lower.end()) {
        return nullptr;
    }
    auto sheet = it->second->sheet(_platform, lower);
    if (it->second->has_sheet()) {
        _keep_sheet_of(it->second);
    }
    return sheet;
}

std::vector<ShortcutsLoader::Entry> ShortcutsLoader::every_sheet() const {
    std::vector<Entry> sheets;
    std::unordered_set<const ShortcutFile*> asked;
    for (const auto& [lower, file] : _by_process_lower) {
        if (!asked.insert(file.get()).second) {
            continue;
        }
        const bool kept = std::find(_with_sheets.begin(), _with_sheets.end(), file) != _with_sheets.end();
        sheets.push_back(file->sheet(_platform, lower));
        if (!kept) {
            file->forget_sheet();
        }
    }
    return sheets;
}

std::vector<std::filesystem::path> ShortcutsLoader::folders_cut_short() const {
    std::vector<std::filesystem::path> folders;
    for (const auto& folder : _read) {
        if (folder.cut_short) {
            folders.push_back(folder.folder);
        }
    }
    return folders;
}

void ShortcutsLoader::_register_names(const std::shared_ptr<const ShortcutFile>& file) {
    for (const std::string& name : file->names()) {
        if (!is_blank(name)) {
            _by_process_lower[unicode_lower(name)] = file;
        }
    }
}

void ShortcutsLoader::_keep_sheet_of(const std::shared_ptr<const ShortcutFile>& file) const {
    if (!_with_sheets.empty() && _with_sheets.back() == file) {
        return;
    }
    std::erase(_with_sheets, file);
    _with_sheets.push_back(file);
    if (_with_sheets.size() > kKeptSheets) {
        _with_sheets.front()->forget_sheet();
        _with_sheets.erase(_with_sheets.begin());
    }
}

} // namespace quorvia
