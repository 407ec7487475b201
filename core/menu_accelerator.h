#pragma once

#include <QString>

#include <optional>

namespace quorvia {

// Key texts as the toolkits give them in their menus, turned into the notation of the shortcut files
// ("Ctrl+Maj+S", "Suppr", "Pg préc", "Ctrl+K, Ctrl+S"): GTK's accelerators (`<Primary><Shift>s`,
// `<Control>Page_Up`, `plus`), Qt's key sequences ("Ctrl+Shift+N", "Del", "PgUp") and the text a Windows
// menu item holds after its tab, in English or French ("Ctrl+Shift+S", "Maj+Suppr"). Nothing when the text
// is no accelerator (a GTK mnemonic path such as `<Alt>f:a`, an empty text) or names a key the notation has
// no name for.
std::optional<QString> accelerator_keys(const QString& accelerator);

// The accelerator of one menu item from the key bindings its accessible action gives, ';' between them:
// GTK gives "mnemonic;mnemonic path;accelerator" (`a;<Alt>f:a;<Primary><Shift>s`), Qt the mnemonic
// ("Alt+F") before the shortcut. A mnemonic is never an accelerator: an Alt+letter binding is taken only
// when that letter is not in the label (`label` as the toolkit gives it, with or without its '&').
std::optional<QString> menu_item_keys(const QString& bindings, const QString& label);

// A menu's or an item's label without the marks of its mnemonic: "&Fichier" is "Fichier", "&&" one '&'.
QString label_without_mnemonic(const QString& label);

} // namespace quorvia
