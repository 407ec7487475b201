#pragma once

#include <QString>

#include <vector>

namespace quorvia {

// One shortcut as the overlay shows it: the keys in one badge, and what they do.
// Every member has its own initializer, so that a member added later leaves the code that builds rows
// member by member without a warning and with an empty value.
struct ShortcutRow {
    QString keys = {};
    QString description = {};

    bool operator==(const ShortcutRow&) const = default;
};

// A category heading and its rows, in the file's order.
struct ShortcutCategory {
    QString name = {};
    std::vector<ShortcutRow> rows = {};

    bool operator==(const ShortcutCategory&) const = default;
};

// What the overlay renders for one application, every text already in the form it is shown in. Built
// once, when the shortcut file is read, and never changed afterwards.
struct ShortcutSheet {
    QString title = {}; // empty when the file names no application
    std::vector<ShortcutCategory> categories = {};

    bool operator==(const ShortcutSheet&) const = default;
};

// The overlay's title for a sheet: the application's name, or "Application" for a file that names none.
inline QString shown_title(const ShortcutSheet& sheet) {
    return sheet.title.isEmpty() ? QStringLiteral("Application") : sheet.title;
}

} // namespace quorvia
