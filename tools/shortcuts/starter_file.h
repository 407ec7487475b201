#pragma once

#include <string>
#include <vector>

namespace quorvia {

// A new shortcut file for the given process names, in the style of the shipped files, with one example
// category; every value to replace starts with "TODO", which the checker reports until it is replaced.
std::string starter_file(const std::vector<std::string>& process_names);

} // namespace quorvia
