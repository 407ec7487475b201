#pragma once

#include "core/file_claims_cache.h"
#include "core/shortcut_file.h"
#include "core/shortcut_sheet.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quorvia {

// The shortcut catalogue: the shortcut files of its folders (at most kMaxShortcutFilesPerFolder files and
// kMaxShortcutFolderBytes of each), indexed by lower-cased process name. A file's sheet is built when its
// application is first shown, and kept for the kKeptSheets applications shown last.
class ShortcutsLoader {
public:
    using Entry = std::shared_ptr<const ShortcutSheet>;

    // A file of a user's own folder that the catalogue cannot use, and why (ShortcutFile::problem).
    struct RefusedFile {
        std::filesystem::path path;
        FileIdentity identity;
        std::string problem;
    };

    // Reads the folders in order: a name claimed in a later folder wins over an earlier one. `platform`
    // ("windows", "linux") chooses which platform-bound shortcuts the sheets keep. The folders among
    // `users_folders` are the user's own: a byte-order mark is dropped there, and their refused files told.
    // With `claims_cache`, what the files unchanged since an earlier start claim comes from that file, which
    // each reading brings up to date.
    ShortcutsLoader(std::vector<std::filesystem::path> folders, std::string platform,
                    std::vector<std::filesystem::path> users_folders = {},
                    std::optional<std::filesystem::path> claims_cache = std::nullopt);

    // Lists the folders again; only the files that are not the versions read last time are read again.
    void reload();
    // The sheet registered under the name, compared without case; null when there is none.
    Entry get_shortcuts(std::string_view process_name) const;
    // The sheet for the window of that process: a file whose "windows" match the window wins over one
    // that claims the process only.
    Entry get_shortcuts(std::string_view process_name, const WindowIdentity& window) const;
    // The desktop's own sheet ("windows", "gnome", "kde", "xfce", "sway"); null when there is none.
    Entry desktop_shortcuts(std::string_view desktop) const;
    // The files of the user's own folders that could not be used, at the last reading.
    std::vector<RefusedFile> refused_files() const;
    // The sheet of every application the catalogue knows, each once, for a search over all of them: the
    // files are read again, and the sheets of applications not shown lately are not kept.
    std::vector<Entry> every_sheet() const;
    // The folders that held more shortcut files than are read, at the last reading.
    std::vector<std::filesystem::path> folders_cut_short() const;

private:
    struct FolderFiles {
        std::filesystem::path folder;
        // In the order of the listing, by file name.
        std::vector<std::pair<std::filesystem::path, std::shared_ptr<const ShortcutFile>>> files;
        bool cut_short = false;
        bool users_own = false;
    };

    FolderFiles _read_folder(const std::filesystem::path& folder, const FolderFiles& before) const;
    std::shared_ptr<const ShortcutFile> _read_file(const std::filesystem::path& path, bool users_own) const;
    void _register_names(const std::shared_ptr<const ShortcutFile>& file);
    void _keep_sheet_of(const std::shared_ptr<const ShortcutFile>& file) const;
    Entry _sheet_of(const std::shared_ptr<const ShortcutFile>& file, std::string_view lower_name,
                    std::string_view lower_desktop = {}) const;

    std::vector<std::filesystem::path> _folders;
    std::vector<std::filesystem::path> _users_folders;
    std::string _platform;
    std::optional<FileClaimsCache> _claims_cache;
    std::vector<FolderFiles> _read;
    std::unordered_map<std::string, std::shared_ptr<const ShortcutFile>> _by_process_lower;
    // The files limited to some windows of a process, in the order they are read (the last one wins).
    std::unordered_map<std::string, std::vector<std::shared_ptr<const ShortcutFile>>>
        _modules_by_process_lower;
    std::unordered_map<std::string, std::shared_ptr<const ShortcutFile>> _by_desktop;
    // The files whose sheets are kept, the one shown last at the end.
    mutable std::vector<std::shared_ptr<const ShortcutFile>> _with_sheets;
};

} // namespace quorvia
