#include "child_process.h"
#include "message_wait.h"
#include "own_window.h"
#include "platform/win32/win32_menus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorvia {
namespace {

using win32_test::OwnWindow;

// A window of the test's own process with a classic menu bar: a menu with accelerators after tabs, a
// separator, an item without one and a submenu, and a second menu.
struct WindowWithMenus {
    OwnWindow window{L"QuorviaMenuTest"};

    WindowWithMenus() {
        HMENU bar = CreateMenu();
        HMENU file = CreatePopupMenu();
        AppendMenuW(file, MF_STRING, 1, L"&Nouveau\tCtrl+N");
        AppendMenuW(file, MF_STRING, 2, L"Enregistrer &sous...\tCtrl+Maj+S");
        AppendMenuW(file, MF_SEPARATOR, 0, nullptr);
        AppendMenuW(file, MF_STRING, 3, L"1 notes-du-mardi.txt");
        HMENU export_menu = CreatePopupMenu();
        AppendMenuW(export_menu, MF_STRING, 4, L"En &PDF\tCtrl+Alt+P");
        AppendMenuW(file, MF_POPUP, reinterpret_cast<UINT_PTR>(export_menu), L"&Exporter");
        AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), L"&Fichier");
        HMENU edit = CreatePopupMenu();
        AppendMenuW(edit, MF_STRING, 5, L"&Supprimer\tSuppr");
        AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(edit), L"&\u00C9dition");
        SetMenu(window.handle(), bar);
    }
};

std::vector<std::string> flattened(const win32::MenuBar& bar) {
    std::vector<std::string> lines;
    for (const auto& menu : bar.menus) {
        lines.push_back("menu " + menu.name);
        for (const auto& item : menu.items) {
            lines.push_back(item.label + " | " + item.accelerator);
        }
    }
    return lines;
}

TEST(MenuBar, ReadsEveryMenuWithTheTextAfterEachTab) {
    WindowWithMenus own;
    ASSERT_NE(own.window.handle(), nullptr);
    const auto bar = win32::read_menu_bar(own.window.handle(), 100);
    ASSERT_TRUE(bar.has_value());
    EXPECT_FALSE(bar->partial);
    EXPECT_EQ(flattened(*bar), (std::vector<std::string>{"menu &Fichier", "&Nouveau | Ctrl+N",
                                                         "Enregistrer &sous... | Ctrl+Maj+S",
                                                         "1 notes-du-mardi.txt | ", "En &PDF | Ctrl+Alt+P",
                                                         "menu &\xC3\x89"
                                                         "dition",
                                                         "&Supprimer | Suppr"}));
}

TEST(MenuBar, CutAtTheLimitOfItems) {
    WindowWithMenus own;
    const auto bar = win32::read_menu_bar(own.window.handle(), 2);
    ASSERT_TRUE(bar.has_value());
    EXPECT_TRUE(bar->partial);
    EXPECT_EQ(flattened(*bar), (std::vector<std::string>{"menu &Fichier", "&Nouveau | Ctrl+N",
                                                         "Enregistrer &sous... | Ctrl+Maj+S"}));
}

TEST(MenuBar, FoundByItsProcess) {
    WindowWithMenus own;
    std::wstring title;
    const auto bar = win32::read_process_menu_bar(GetCurrentProcessId(), 100, title);
    ASSERT_TRUE(bar.has_value());
    EXPECT_EQ(title, L"Quorvia test window");
    EXPECT_EQ(bar->menus.size(), 2u);
}

TEST(MenuBar, NothingWithoutAMenuBar) {
    OwnWindow plain(L"QuorviaPlainWindow");
    EXPECT_FALSE(win32::read_menu_bar(plain.handle(), 100).has_value());
}

} // namespace
} // namespace quorvia
