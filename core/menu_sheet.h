#pragma once

#include "core/shortcut_sheet.h"

#include <QString>

#include <optional>
#include <vector>

namespace quorvia {

// One item of an application's menus as its toolkit gives it: the label (mnemonic marks may remain) and the
// key bindings of its action (GTK's "mnemonic;path;accelerator", Qt's "Alt+N;Ctrl+N", a Windows item's text
// after its tab).
struct MenuItem {
    QString label = {};
    QString bindings = {};

    bool operator==(const MenuItem&) const = default;
};

// A top-level menu of the menu bar and every item under it, submenus' items included, in the order shown.
struct Menu {
    QString name = {};
    std::vector<MenuItem> items = {};

    bool operator==(const Menu&) const = default;
};

// What an application's menus say about its keys, as read from the application itself.
struct MenuSheet {
    QString app_name = {};
    std::vector<Menu> menus = {}; // in the menu bar's order
    // The application answered only part of its menus (too slowly, or too many items).
    bool partial = false;

    bool operator==(const MenuSheet&) const = default;
};

// The last line of a sheet read from the menus, which says where the list comes from.
QString menu_sheet_note();

// The sheet shown for an application's menus: its name as title (with a capital when the toolkit gives it in
// lower case only, as a program's name), one category per top-level menu that has
// an item with an accelerator, one row per such item (keys in the notation of the shortcut files, the label
// without its mnemonic mark), then the note as a last heading. Mnemonics and items without an accelerator
// are left out. Nothing when no item has an accelerator. Cut at the limits of sheet_limits.h.
std::optional<ShortcutSheet> sheet_from_menus(const MenuSheet& menus);

} // namespace quorvia
