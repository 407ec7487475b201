#include "tools/shortcuts/shown_texts.h"

#include "core/modifier_narrowing.h"
#include "core/shortcut_file.h"
#include "core/shortcut_sheet.h"
#include "core/text.h"

#include <utility>

namespace quorvia {

std::optional<std::vector<QString>> shown_texts(const std::filesystem::path& file, std::string_view platform,
                                                ModifierSet held) {
    const auto read = ShortcutFile::read(file);
    if (!read) {
        return std::nullopt;
    }
    // The sheet is the same whichever of its names brings the application to the front.
    std::shared_ptr<const ShortcutSheet> sheet;
    for (const auto& name : read->names()) {
        if (!is_blank(name) && (sheet = read->sheet(platform, unicode_lower(name)))) {
            break;
        }
    }
    // A desktop's own sheet claims no process name.
    if (!sheet && !read->claims().desktop.empty()) {
        sheet = read->sheet(platform, {}, read->claims().desktop);
    }
    if (!sheet) {
        return std::nullopt;
    }
    if (held.empty()) {
        std::vector<QString> texts{shown_title(*sheet)};
        for (const ShortcutCategory& category : sheet->categories) {
            texts.push_back(category.name);
            for (const ShortcutRow& row : category.rows) {
                texts.push_back(row.keys);
                texts.push_back(row.description);
            }
        }
        return texts;
    }
    std::vector<QString> texts{shown_title(*sheet) + held_title_note(held)};
    for (const ShortcutCategory& category : sheet->categories) {
        bool titled = false;
        for (const ShortcutRow& row : category.rows) {
            if (!made_with(row.keys, held)) {
                continue;
            }
            if (!std::exchange(titled, true)) {
                texts.push_back(category.name);
            }
            texts.push_back(row.keys);
            texts.push_back(row.description);
        }
    }
    if (texts.size() == 1) {
        texts.push_back(nothing_made_with(held));
    }
    return texts;
}

} // namespace quorvia
