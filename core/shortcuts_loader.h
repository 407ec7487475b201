#pragma once

#include "core/shortcut_file.h"
#include "core/shortcut_sheet.h"

#include <filesystem>
#include <memory>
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

    // Reads the folders in order: a name claimed in a later folder wins over an earlier one. `platform`
    // ("windows", "linux") chooses which platform-bound shortcuts the sheets keep.
    ShortcutsLoader(std::vector<std::filesystem::path> folders, std::string platform);

    // Lists the folders again; only the files that are not the versions read last time are read again.
    void reload();
    // The sheet registered under the name, compared without case; null when there is none.
    Entry get_shortcuts(std::string_view process_name) const;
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
    };

    FolderFiles _read_folder(const std::filesystem::path& folder, const FolderFiles& before) const;
    void _register_names(const std::shared_ptr<const ShortcutFile>& file);
    void _keep_sheet_of(const std::shared_ptr<const ShortcutFile>& file) const;

    std::vector<std::filesystem::path> _folders;
    std::string _platform;
    std::vector<FolderFiles> _read;
    std::unordered_map<std::string, std::shared_ptr<const ShortcutFile>> _by_process_lower;
    // The files whose sheets are kept, the one shown last at the end.
    mutable std::vector<std::shared_ptr<const ShortcutFile>> _with_sheets;
};

} // namespace quorvia
