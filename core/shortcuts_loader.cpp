#include "core/shortcuts_loader.h"

#include "core/file_system.h"
#include "core/sheet_limits.h"
#include "core/text.h"

#include <algorithm>
#include <cstdint>
#include <system_error>
#include <unordered_set>

namespace quorvia {

ShortcutsLoader::ShortcutsLoader(std::vector<std::filesystem::path> folders, std::string platform,
                                 std::vector<std::filesystem::path> users_folders,
                                 std::optional<std::filesystem::path> claims_cache)
    : _folders(std::move(folders)), _users_folders(std::move(users_folders)), _platform(std::move(platform)) {
    if (claims_cache) {
        _claims_cache.emplace(std::move(*claims_cache));
    }
    reload();
}

void ShortcutsLoader::reload() {
    std::vector<FolderFiles> read;
    for (std::size_t i = 0; i < _folders.size(); ++i) {
        read.push_back(_read_folder(_folders[i], i < _read.size() ? _read[i] : FolderFiles{}));
    }
    _read = std::move(read);
    _by_process_lower.clear();
    _modules_by_process_lower.clear();
    _by_desktop.clear();
    std::unordered_set<const ShortcutFile*> still_read;
    for (const auto& folder : _read) {
        for (const auto& [name, file] : folder.files) {
            _register_names(file);
            still_read.insert(file.get());
            if (_claims_cache) {
                _claims_cache->keep(folder.folder / name, *file);
            }
        }
    }
    if (_claims_cache) {
        _claims_cache->save();
    }
    std::erase_if(_with_sheets, [&](const auto& file) { return !still_read.contains(file.get()); });
}

ShortcutsLoader::FolderFiles ShortcutsLoader::_read_folder(const std::filesystem::path& folder,
                                                           const FolderFiles& before) const {
    const bool users_own =
        std::find(_users_folders.begin(), _users_folders.end(), folder) != _users_folders.end();
    FolderFiles now{folder, {}, false, users_own};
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
            file = _read_file(path, now.users_own);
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

std::shared_ptr<const ShortcutFile> ShortcutsLoader::_read_file(const std::filesystem::path& path,
                                                                bool users_own) const {
    if (_claims_cache) {
        if (const auto identity = file_identity(path)) {
            if (const auto* claims = _claims_cache->find(path, *identity)) {
                return ShortcutFile::known(path, *identity, *claims, users_own);
            }
        }
    }
    return ShortcutFile::read(path, users_own);
}

ShortcutsLoader::Entry ShortcutsLoader::get_shortcuts(std::string_view process_name) const {
    const std::string lower = unicode_lower(process_name);
    const auto it = _by_process_lower.find(lower);
    return it == _by_process_lower.end() ? nullptr : _sheet_of(it->second, lower);
}

ShortcutsLoader::Entry ShortcutsLoader::get_shortcuts(std::string_view process_name,
                                                      const WindowIdentity& window) const {
    const std::string lower = unicode_lower(process_name);
    if (const auto modules = _modules_by_process_lower.find(lower);
        modules != _modules_by_process_lower.end()) {
        for (auto file = modules->second.rbegin(); file != modules->second.rend(); ++file) {
            const auto& windows = (*file)->claims().windows;
            if (std::any_of(windows.begin(), windows.end(),
                            [&](const WindowMatch& match) { return match.matches(window); })) {
                return _sheet_of(*file, lower);
            }
        }
    }
    return get_shortcuts(process_name);
}

ShortcutsLoader::Entry ShortcutsLoader::desktop_shortcuts(std::string_view desktop) const {
    const std::string lower = unicode_lower(desktop);
    const auto it = lower.empty() ? _by_desktop.end() : _by_desktop.find(lower);
    return it == _by_desktop.end() ? nullptr : _sheet_of(it->second, {}, lower);
}

std::vector<ShortcutsLoader::RefusedFile> ShortcutsLoader::refused_files() const {
    std::vector<RefusedFile> refused;
    for (const auto& folder : _read) {
        for (const auto& [name, file] : folder.files) {
            if (folder.users_own && file->problem()) {
                refused.push_back({file->path(), file->identity(), *file->problem()});
            }
        }
    }
    return refused;
}

ShortcutsLoader::Entry ShortcutsLoader::_sheet_of(const std::shared_ptr<const ShortcutFile>& file,
                                                  std::string_view lower_name,
                                                  std::string_view lower_desktop) const {
    auto sheet = file->sheet(_platform, lower_name, lower_desktop);
    if (file->has_sheet()) {
        _keep_sheet_of(file);
    }
    return sheet;
}

std::vector<ShortcutsLoader::Entry> ShortcutsLoader::every_sheet() const {
    std::vector<Entry> sheets;
    std::unordered_set<const ShortcutFile*> asked;
    const auto add = [&](const std::shared_ptr<const ShortcutFile>& file, std::string_view lower,
                         std::string_view desktop) {
        if (!asked.insert(file.get()).second) {
            return;
        }
        const bool kept = std::find(_with_sheets.begin(), _with_sheets.end(), file) != _with_sheets.end();
        sheets.push_back(file->sheet(_platform, lower, desktop));
        if (!kept) {
            file->forget_sheet();
        }
    };
    for (const auto& [lower, file] : _by_process_lower) {
        add(file, lower, {});
    }
    // The modules of a program and the desktops' own sheets are applications too.
    for (const auto& [lower, files] : _modules_by_process_lower) {
        for (const auto& file : files) {
            add(file, lower, {});
        }
    }
    for (const auto& [desktop, file] : _by_desktop) {
        add(file, {}, desktop);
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
    const FileClaims& claims = file->claims();
    bool named = false;
    for (const std::string& name : claims.names) {
        if (is_blank(name)) {
            continue;
        }
        named = true;
        if (!claims.has_windows) {
            _by_process_lower[unicode_lower(name)] = file;
            continue;
        }
        auto& modules = _modules_by_process_lower[unicode_lower(name)];
        if (modules.empty() || modules.back() != file) {
            modules.push_back(file);
        }
    }
    // A desktop's own sheet is the sheet of no process.
    if (!named && !claims.desktop.empty()) {
        _by_desktop[claims.desktop] = file;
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
