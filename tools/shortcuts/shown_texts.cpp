#include "tools/shortcuts/shown_texts.h"

#include "core/shortcut_file.h"
#include "core/shortcut_sheet.h"
#include "core/text.h"

namespace quorvia {

std::optional<std::vector<QString>> shown_texts(const std::filesystem::path& file,
                                                std::string_view platform) {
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
    if (!sheet) {
        return std::nullopt;
    }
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

} // namespace quorvia
