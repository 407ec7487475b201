#pragma once

#include "tools/shortcuts/shortcut_finding.h"
#include "tools/shortcuts/utf8_text.h"

#include <string>
#include <string_view>
#include <vector>

namespace quorvia {

// A process name under which the catalogue registers a file, with where the file lists it.
struct ClaimedProcessName {
    std::string lower;
    std::string written;
    TextPosition position;
};

// What one shortcut file gives: whether the catalogue loads it, the names it registers, what is wrong.
struct CheckedShortcutFile {
    bool loaded = false;
    std::vector<ClaimedProcessName> names;
    std::vector<ShortcutFinding> findings;
};

// Checks the bytes of one shortcut file, read through the catalogue's own parser; `file` labels the findings.
CheckedShortcutFile check_shortcut_file(const std::string& file, std::string_view bytes);

} // namespace quorvia
