#include "child_process.h"
#include "menu_lines.h"
#include "message_wait.h"
#include "own_window.h"
#include "platform/win32/win32_menus.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace quorvia {
namespace {

using win32_test::beside_this_executable;
using win32_test::ChildProcess;
using win32_test::menu_lines;
using win32_test::OwnWindow;
using win32_test::wait_until;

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
        AppendMenuW(edit, MF_STRING, 6, L"&Rechercher\bCtrl+F");
        AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(edit), L"&\u00C9dition");
        SetMenu(window.handle(), bar);
    }
};

TEST(MenuBar, ReadsEveryMenuWithTheTextAfterEachTab) {
    WindowWithMenus own;
    ASSERT_NE(own.window.handle(), nullptr);
    const auto bar = win32::read_menu_bar(own.window.handle(), 100);
    ASSERT_TRUE(bar.has_value());
    EXPECT_FALSE(bar->partial);
    EXPECT_EQ(menu_lines(*bar), (std::vector<std::string>{"menu &Fichier", "&Nouveau | Ctrl+N",
                                                          "Enregistrer &sous... | Ctrl+Maj+S",
                                                          "1 notes-du-mardi.txt | ", "En &PDF | Ctrl+Alt+P",
                                                          "menu &\xC3\x89"
                                                          "dition",
                                                          "&Supprimer | Suppr", "&Rechercher | Ctrl+F"}));
}

TEST(MenuBar, CutAtTheLimitOfItems) {
    WindowWithMenus own;
    const auto bar = win32::read_menu_bar(own.window.handle(), 2);
    ASSERT_TRUE(bar.has_value());
    EXPECT_TRUE(bar->partial);
    EXPECT_EQ(menu_lines(*bar), (std::vector<std::string>{"menu &Fichier", "&Nouveau | Ctrl+N",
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

const std::vector<std::string> helper_bar{"menu &Fichier",
                                          "&Nouveau | Ctrl+N",
                                          "Enregistrer &sous... | Ctrl+Maj+S",
                                          "1 notes-du-mardi.txt | ",
                                          "En &PDF | Ctrl+Alt+P",
                                          "menu &\xC3\x89"
                                          "dition",
                                          "&Supprimer | Suppr"};

// Of the file's menus, the bar (two menus) rather than the context menu listed first with more items.
TEST(MenuResources, TheBarOfAnExecutableReadAsData) {
    const auto bar =
        win32::read_menu_resources(beside_this_executable(L"quorvia_win32_menu_helper.exe"), 100);
    ASSERT_TRUE(bar.has_value());
    EXPECT_FALSE(bar->partial);
    EXPECT_EQ(menu_lines(*bar), helper_bar);
}

TEST(MenuResources, NothingFromAFileWithoutMenusOrNoFile) {
    EXPECT_FALSE(win32::read_menu_resources(beside_this_executable(QUORVIA_TEST_EXE_NAME), 100).has_value());
    EXPECT_FALSE(win32::read_menu_resources(beside_this_executable(L"absent.exe"), 100).has_value());
}

// Windows reads another process's bar directly; Wine keeps it to its process, and the reading then comes
// from the program's file. Either way the bar the application shows.
TEST(MenuBar, OfAnotherProcess) {
    ChildProcess application(beside_this_executable(L"quorvia_win32_menu_helper.exe"));
    ASSERT_TRUE(application.started());
    std::optional<win32::MenuBar> bar;
    std::wstring title;
    ASSERT_TRUE(wait_until([&] {
        bar = win32::read_process_menu_bar(application.pid(), 100, title);
        return bar.has_value();
    }));
    EXPECT_EQ(title, L"Sans titre - Aide aux menus");
    EXPECT_EQ(menu_lines(*bar), helper_bar);
    const auto cut = win32::read_process_menu_bar(application.pid(), 2, title);
    ASSERT_TRUE(cut.has_value());
    EXPECT_TRUE(cut->partial);
}

} // namespace
} // namespace quorvia
