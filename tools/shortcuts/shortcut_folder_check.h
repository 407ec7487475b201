#pragma once

#include "tools/shortcuts/shortcut_finding.h"

#include <filesystem>
#include <string>
#include <vector>

namespace quorvia {

// The findings on a whole folder of shortcut files, in file-name order and then by place in the file.
struct ShortcutCheckReport {
    std::string folder;
    int files_checked = 0;
    std::vector<ShortcutFinding> findings;

    int count(FindingSeverity severity) const;
};

// Reads every file that the catalogue would read from `dir`, as the catalogue reads it, and checks it; also
// reports process names that several files claim.
ShortcutCheckReport check_shortcut_folder(const std::filesystem::path& dir);

// "20 files checked in DIR: 1 error, 2 warnings".
std::string summary_line(const ShortcutCheckReport& report);

} // namespace quorvia
