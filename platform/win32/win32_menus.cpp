#include "platform/win32/win32_menus.h"

#include "platform/win32/win32_text.h"

#include <algorithm>

namespace quorvia::win32 {
namespace {

// How deep submenus are followed: real menus go two or three levels down.
constexpr int max_depth = 4;
// The longest item text read; longer ones are cut there.
constexpr UINT max_text = 256;

struct ReadItem {
    std::wstring text;
    HMENU submenu = nullptr;
    bool shown = false; // a text item, not a separator or an owner-drawn one
};

std::optional<ReadItem> read_item(HMENU menu, int index) {
    wchar_t text[max_text] = {};
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_STRING | MIIM_SUBMENU | MIIM_FTYPE;
    info.dwTypeData = text;
    info.cch = max_text - 1;
    if (!GetMenuItemInfoW(menu, static_cast<UINT>(index), TRUE, &info)) {
        return std::nullopt;
    }
    ReadItem item;
    item.submenu = info.hSubMenu;
    item.shown = (info.fType & (MFT_SEPARATOR | MFT_OWNERDRAW | MFT_BITMAP)) == 0;
    item.text.assign(text);
    return item;
}

void read_items(HMENU menu, int depth, std::size_t max_items, MenuBar& bar, std::vector<MenuBarItem>& items) {
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        if (items.size() >= max_items) {
            bar.partial = true;
            return;
        }
        const auto item = read_item(menu, i);
        if (!item || !item->shown) {
            continue;
        }
        if (item->submenu) {
            if (depth < max_depth) {
                read_items(item->submenu, depth + 1, max_items, bar, items);
            }
            continue;
        }
        const auto tab = item->text.find(L'\t');
        MenuBarItem read;
        read.label = to_utf8(std::wstring_view(item->text).substr(0, tab));
        if (tab != std::wstring::npos) {
            read.accelerator = to_utf8(std::wstring_view(item->text).substr(tab + 1));
        }
        items.push_back(std::move(read));
    }
}

struct Search {
    DWORD pid;
    HWND found = nullptr;
};

BOOL CALLBACK look_at(HWND window, LPARAM data) {
    auto* search = reinterpret_cast<Search*>(data);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == search->pid && IsWindowVisible(window) && GetMenu(window) != nullptr) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

} // namespace

std::optional<MenuBar> read_menu_bar(HWND window, std::size_t max_items) {
    const HMENU bar_menu = GetMenu(window);
    if (bar_menu == nullptr || !IsMenu(bar_menu)) {
        return std::nullopt;
    }
    const int count = GetMenuItemCount(bar_menu);
    if (count < 0) {
        return std::nullopt;
    }
    MenuBar bar;
    std::size_t items = 0;
    for (int i = 0; i < count; ++i) {
        const auto item = read_item(bar_menu, i);
        if (!item || !item->shown || item->submenu == nullptr) {
            continue;
        }
        MenuBarMenu menu;
        menu.name = to_utf8(item->text);
        read_items(item->submenu, 1, max_items - std::min(items, max_items), bar, menu.items);
        items += menu.items.size();
        bar.menus.push_back(std::move(menu));
        if (bar.partial) {
            break;
        }
    }
    return bar;
}

std::optional<MenuBar> read_process_menu_bar(DWORD pid, std::size_t max_items, std::wstring& title) {
    Search search{pid};
    EnumWindows(look_at, reinterpret_cast<LPARAM>(&search));
    if (search.found == nullptr) {
        return std::nullopt;
    }
    wchar_t text[max_text] = {};
    // The title of a window of another process is read without asking it (InternalGetWindowText would too,
    // but GetWindowTextW sends WM_GETTEXT only to windows of its own process).
    GetWindowTextW(search.found, text, static_cast<int>(max_text));
    title.assign(text);
    return read_menu_bar(search.found, max_items);
}

} // namespace quorvia::win32
