#pragma once

#include "platform/win32/win32_menus.h"

#include <string>
#include <vector>

namespace quorvia::win32_test {

// A menu bar as lines to compare: "menu NAME" before each menu's items, "LABEL | ACCELERATOR" for each item.
inline std::vector<std::string> menu_lines(const win32::MenuBar& bar) {
    std::vector<std::string> lines;
    for (const auto& menu : bar.menus) {
        lines.push_back("menu " + menu.name);
        for (const auto& item : menu.items) {
            lines.push_back(item.label + " | " + item.accelerator);
        }
    }
    return lines;
}

} // namespace quorvia::win32_test
