#include "core/sheet_builder.h"

#include "core/sheet_limits.h"

#include <QChar>

namespace quorvia {
namespace {

QString field_text(const Json& object, std::string_view key) {
    const Json* value = json_member(object, key);
    return is_empty_value(value) ? QString() : limited_text(QString::fromStdString(display_text(*value)));
}

} // namespace

QString limited_text(QString text) {
    if (text.size() <= kMaxTextLength) {
        return text;
    }
    // Not between the two halves of a surrogate pair.
    qsizetype cut = kMaxTextLength - 1;
    if (cut > 0 && text.at(cut - 1).isHighSurrogate()) {
        --cut;
    }
    text.truncate(cut);
    text.append(QChar(0x2026));
    return text;
}

bool item_holds_on(const Json& item, std::string_view platform) {
    const Json* platforms = json_member(item, "platforms");
    if (is_empty_value(platforms) || !platforms->is_array()) {
        return true;
    }
    bool names_any = false;
    for (const auto& name : *platforms) {
        if (!name.is_string()) {
            continue;
        }
        names_any = true;
        if (name.get_ref<const std::string&>() == platform) {
            return true;
        }
    }
    return !names_any;
}

ShortcutSheet build_sheet(const Json& entry, std::string_view platform) {
    ShortcutSheet sheet;
    sheet.title = field_text(entry, "app_name");
    const Json* blocks = json_member(entry, "shortcuts");
    if (!blocks || !blocks->is_array()) {
        return sheet;
    }
    std::size_t lines = 0;
    for (const auto& block : *blocks) {
        if (!block.is_object()) {
            continue;
        }
        if (lines++ == kMaxSheetLines) {
            break;
        }
        ShortcutCategory& category = sheet.categories.emplace_back();
        category.name = field_text(block, "category");
        const Json* items = json_member(block, "items");
        if (!items || !items->is_array()) {
            continue;
        }
        for (const auto& item : *items) {
            if (!item.is_object() || !item_holds_on(item, platform)) {
                continue;
            }
            if (lines == kMaxSheetLines) {
                break;
            }
            ++lines;
            category.rows.push_back({field_text(item, "keys"), field_text(item, "description")});
        }
    }
    return sheet;
}

} // namespace quorvia
