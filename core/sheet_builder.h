#pragma once

#include "core/json_document.h"
#include "core/shortcut_sheet.h"

#include <array>
#include <string_view>

namespace quorvia {

// The systems that a shortcut item's "platforms" member can name.
inline constexpr std::array<std::string_view, 2> kShortcutPlatforms{"windows", "linux"};

// Whether a shortcut item is shown on `platform`: an item without "platforms" (or with an empty one) holds
// everywhere, otherwise only on the systems it names. A "platforms" that is no list of names says nothing
// usable, and the item is shown.
bool item_holds_on(const Json& item, std::string_view platform);

// A text cut at kMaxTextLength (sheet_limits.h), an ellipsis in place of the rest.
QString limited_text(QString text);

// The sheet of one parsed application entry. Values that count as not given yield empty texts, other
// non-string values their display text; blocks and items that are not objects are skipped, and items
// whose "platforms" member names other systems than `platform` ("windows", "linux") are left out.
// The sheet is cut at the limits of sheet_limits.h.
ShortcutSheet build_sheet(const Json& entry, std::string_view platform);

} // namespace quorvia
