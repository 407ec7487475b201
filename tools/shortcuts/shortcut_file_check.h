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
    // The windows its "windows" entries match, each as one text (its class lower-cased, its title's end),
    // sorted: files that claim a name for the same windows compete for them.
    std::vector<std::string> windows;
    // Whether it has a "windows" member at all: then it is shown for those windows only, or for none.
    bool limited_to_windows = false;
    // The desktop whose own sheet it is, and where the file names it; empty for a file of processes.
    std::string desktop;
    TextPosition desktop_position;
    std::vector<ShortcutFinding> findings;
};

// Checks the bytes of one shortcut file, read through the catalogue's own parser; `file` labels the findings.
CheckedShortcutFile check_shortcut_file(const std::string& file, std::string_view bytes);

} // namespace quorvia
