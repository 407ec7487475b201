#pragma once

#include "core/shortcut_sheet.h"

#include <string>
#include <vector>

namespace quorvia {

// A new shortcut file for the given process names, in the style of the shipped files, with one example
// category; every value to replace starts with "TODO", which the checker reports until it is replaced.
std::string starter_file(const std::vector<std::string>& process_names);

// A new shortcut file holding what a sheet read from an application's menus shows: its title, its
// categories and rows (the last line, which says where the sheet comes from, left out), and a source to fill
// in, which the checker reports until it is.
std::string starter_file_from_menus(const std::vector<std::string>& process_names,
                                    const ShortcutSheet& sheet);

} // namespace quorvia
