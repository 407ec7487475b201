#pragma once

#include "core/shortcut_sheet.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>
#include <vector>

namespace quorvia {

// Finding a shortcut by what it does: what the user types in the overlay's search field.

// The text as the search compares it: lower case, without accents ("Plein écran" reads "plein ecran").
QString search_fold(QStringView text);

// The words typed, each folded; none for a text of white space only.
QStringList search_words(QStringView typed);

// Whether every word is in the row's description or in its keys ("ecran" finds "Plein écran", "ctrl+o"
// finds "Ctrl+O"); any row for no words.
bool row_matches(const ShortcutRow& row, const QStringList& words);

// The line shown instead of rows when nothing matches what was typed.
QString nothing_found(QStringView typed);

// Every application's shortcuts in one sheet, searched when no application is known: one category per
// application, under its name, holding the rows of all its categories, applications in the order of their
// names. Sheets given twice (an application known under several names) are taken once.
ShortcutSheet every_application_sheet(const std::vector<std::shared_ptr<const ShortcutSheet>>& sheets);

} // namespace quorvia
