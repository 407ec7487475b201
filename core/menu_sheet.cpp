#include "core/menu_sheet.h"

#include "core/menu_accelerator.h"
#include "core/sheet_builder.h"
#include "core/sheet_limits.h"

#include <algorithm>

namespace quorvia {
namespace {

// GTK gives the program's name ("mousepad") where no application name was set: shown with a capital.
QString shown_name(QString name) {
    if (!name.isEmpty() && name == name.toLower()) {
        name[0] = name[0].toUpper();
    }
    return name;
}

} // namespace

QString menu_sheet_note() {
    return QStringLiteral("Lu dans les menus de l'application");
}

std::optional<ShortcutSheet> sheet_from_menus(const MenuSheet& menus) {
    ShortcutSheet sheet;
    sheet.title = limited_text(shown_name(label_without_mnemonic(menus.app_name).trimmed()));
    // The note takes the last line.
    const std::size_t room = kMaxSheetLines - 1;
    std::size_t lines = 0;
    for (const Menu& menu : menus.menus) {
        if (lines + 1 >= room) {
            break;
        }
        ShortcutCategory category;
        category.name = limited_text(label_without_mnemonic(menu.name).trimmed());
        for (const MenuItem& item : menu.items) {
            if (lines + 1 + category.rows.size() == room) {
                break;
            }
            const auto keys = menu_item_keys(item.bindings, item.label);
            if (!keys) {
                continue;
            }
            ShortcutRow row{limited_text(*keys), limited_text(label_without_mnemonic(item.label).trimmed())};
            // A toolkit can give the same item twice (a menu shown in the bar and in a context menu).
            if (std::find(category.rows.begin(), category.rows.end(), row) == category.rows.end()) {
                category.rows.push_back(std::move(row));
            }
        }
        if (!category.rows.empty()) {
            lines += 1 + category.rows.size();
            sheet.categories.push_back(std::move(category));
        }
    }
    if (sheet.categories.empty()) {
        return std::nullopt;
    }
    sheet.categories.push_back({menu_sheet_note(), {}});
    return sheet;
}

} // namespace quorvia
