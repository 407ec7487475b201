#include "platform/win32/win32_menus.h"

#include "platform/win32/win32_process.h"
#include "platform/win32/win32_text.h"

#include <algorithm>
#include <variant>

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
        // A tab puts what follows in the accelerator's column; a backspace (an RC file's "\a") aligns it right.
        const auto tab = item->text.find_first_of(L"\t\b");
        MenuBarItem read;
        read.label = to_utf8(std::wstring_view(item->text).substr(0, tab));
        if (tab != std::wstring::npos) {
            read.accelerator = to_utf8(std::wstring_view(item->text).substr(tab + 1));
        }
        items.push_back(std::move(read));
    }
}

// Every menu under a bar (a menu bar's handle or a menu loaded from resources), read into what it shows.
MenuBar read_bar(HMENU bar_menu, int count, std::size_t max_items) {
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

std::size_t item_count(const MenuBar& bar) {
    std::size_t count = 0;
    for (const auto& menu : bar.menus) {
        count += menu.items.size();
    }
    return count;
}

// The menus an executable holds: their names (a number or a text), gathered while the module lists them.
struct MenuNames {
    std::vector<std::variant<WORD, std::wstring>> names;
};

// More than any program carries; a file that lists more is not read further.
constexpr std::size_t max_menu_resources = 64;

BOOL CALLBACK add_menu_name(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR data) {
    auto* found = reinterpret_cast<MenuNames*>(data);
    if (IS_INTRESOURCE(name)) {
        found->names.emplace_back(static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name)));
    } else {
        found->names.emplace_back(std::wstring(name));
    }
    return found->names.size() < max_menu_resources ? TRUE : FALSE;
}

LPCWSTR resource_name(const std::variant<WORD, std::wstring>& name) {
    if (const auto* number = std::get_if<WORD>(&name)) {
        return MAKEINTRESOURCEW(*number);
    }
    return std::get<std::wstring>(name).c_str();
}

// A module opened as data only: its resources can be read, none of its code runs.
class ResourceFile {
public:
    explicit ResourceFile(const std::wstring& path)
        : _module(LoadLibraryExW(path.c_str(), nullptr,
                                 LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE)) {}
    ResourceFile(const ResourceFile&) = delete;
    ResourceFile& operator=(const ResourceFile&) = delete;
    ~ResourceFile() {
        if (_module != nullptr) {
            FreeLibrary(_module);
        }
    }
    HMODULE module() const { return _module; }

private:
    HMODULE _module;
};

struct Search {
    DWORD pid;
    bool with_menu;
    HWND found = nullptr;
};

BOOL CALLBACK look_at(HWND window, LPARAM data) {
    auto* search = reinterpret_cast<Search*>(data);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == search->pid && IsWindowVisible(window) &&
        (!search->with_menu || GetMenu(window) != nullptr)) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

std::wstring title_of(HWND window) {
    wchar_t text[max_text] = {};
    // The title of a window of another process is read without asking it (InternalGetWindowText would too,
    // but GetWindowTextW sends WM_GETTEXT only to windows of its own process).
    GetWindowTextW(window, text, static_cast<int>(max_text));
    return text;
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
    return read_bar(bar_menu, count, max_items);
}

std::optional<MenuBar> read_menu_resources(const std::wstring& executable, std::size_t max_items) {
    const ResourceFile file(executable);
    if (file.module() == nullptr) {
        return std::nullopt;
    }
    MenuNames found;
    EnumResourceNamesW(file.module(), MAKEINTRESOURCEW(4) /* RT_MENU */, add_menu_name,
                       reinterpret_cast<LONG_PTR>(&found));
    std::optional<MenuBar> best;
    for (const auto& name : found.names) {
        const HMENU loaded = LoadMenuW(file.module(), resource_name(name));
        if (loaded == nullptr) {
            continue;
        }
        const int count = GetMenuItemCount(loaded);
        auto bar = read_bar(loaded, count < 0 ? 0 : count, max_items);
        DestroyMenu(loaded);
        // A menu bar has several menus; a context menu is one menu of items.
        const bool better = !best || bar.menus.size() > best->menus.size() ||
                            (bar.menus.size() == best->menus.size() && item_count(bar) > item_count(*best));
        if (better && !bar.menus.empty()) {
            best = std::move(bar);
        }
    }
    return best;
}

HWND process_window(DWORD pid, std::wstring& title) {
    const HWND front = GetForegroundWindow();
    DWORD owner = 0;
    GetWindowThreadProcessId(front, &owner);
    Search search{pid, false, front != nullptr && owner == pid ? front : nullptr};
    if (search.found == nullptr) {
        EnumWindows(look_at, reinterpret_cast<LPARAM>(&search));
    }
    if (search.found != nullptr) {
        title = title_of(search.found);
    }
    return search.found;
}

std::optional<MenuBar> read_process_menu_bar(DWORD pid, std::size_t max_items, std::wstring& title) {
    Search search{pid, true};
    EnumWindows(look_at, reinterpret_cast<LPARAM>(&search));
    if (search.found == nullptr) {
        return std::nullopt;
    }
    title = title_of(search.found);
    if (auto bar = read_menu_bar(search.found, max_items)) {
        return bar;
    }
    // Wine keeps each process's menus to itself: what the program's file holds is what a classic program
    // shows in its bar.
    const auto executable = process_image_path(pid);
    return executable ? read_menu_resources(*executable, max_items) : std::nullopt;
}

} // namespace quorvia::win32
