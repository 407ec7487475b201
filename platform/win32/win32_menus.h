#pragma once

#include "platform/win32/win32_api.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace quorvia::win32 {

// One item of a classic menu: its text before the tab (or the backspace that aligns the rest right) and, after
// it, the accelerator the menu shows (UTF-8, the '&' of its mnemonic kept).
struct MenuBarItem {
    std::string label;
    std::string accelerator;
};

struct MenuBarMenu {
    std::string name;
    std::vector<MenuBarItem> items; // submenus' items included, in the order shown
};

struct MenuBar {
    std::vector<MenuBarMenu> menus;
    bool partial = false; // cut at the limit of items
};

// The classic menu bar (GetMenu) of a window, every item under each menu read with GetMenuItemInfo, which
// asks the window's process nothing; separators and owner-drawn items are passed over. Nothing when the
// window has no menu bar or its menus cannot be read (Wine keeps each process's menus to itself).
std::optional<MenuBar> read_menu_bar(HWND window, std::size_t max_items);

// The menus an executable file carries in its resources, read as data (none of its code runs): of several,
// the one with the most menus, which in a classic program is its menu bar. Nothing when it holds none.
std::optional<MenuBar> read_menu_resources(const std::wstring& executable, std::size_t max_items);

// The menu bar of the first visible top-level window of a process that has one, and that window's title;
// when that bar cannot be read, the menus of the process's executable.
std::optional<MenuBar> read_process_menu_bar(DWORD pid, std::size_t max_items, std::wstring& title);

// The window of a process that an assistive technology would read: the one in front when it is the
// process's, else its first visible top-level window; and its title. Null when it shows none.
HWND process_window(DWORD pid, std::wstring& title);

} // namespace quorvia::win32
