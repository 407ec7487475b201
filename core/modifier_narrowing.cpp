#include "core/modifier_narrowing.h"

#include <array>

namespace quorvia {
namespace {

struct ModifierName {
    ModifierKey key;
    const char* name;
};

// The notation's four names first, in the order the title shows them; then names other notations give
// them, so that a file written by hand in another notation still narrows as its author meant.
constexpr std::array<ModifierName, 11> names{{
    {ModifierKey::ctrl, "Ctrl"},
    {ModifierKey::maj, "Maj"},
    {ModifierKey::alt, "Alt"},
    {ModifierKey::win, "Win"},
    {ModifierKey::ctrl, "Control"},
    {ModifierKey::ctrl, "Strg"},
    {ModifierKey::maj, "Shift"},
    {ModifierKey::win, "Super"},
    {ModifierKey::win, "Cmd"},
    {ModifierKey::win, "Meta"},
    {ModifierKey::win, "Windows"},
}};
constexpr std::size_t shown_name_count = 4;

} // namespace

std::optional<ModifierKey> modifier_key_named(QStringView name) {
    const QStringView trimmed = name.trimmed();
    for (const ModifierName& known : names) {
        if (trimmed.compare(QLatin1String(known.name), Qt::CaseInsensitive) == 0) {
            return known.key;
        }
    }
    return std::nullopt;
}

ModifierSet first_combination_modifiers(QStringView keys) {
    // A sequence is separated by ", "; the comma key itself is a "," not followed by a space ("Ctrl+,").
    const qsizetype separator = keys.indexOf(u", ");
    const QStringView combination = separator < 0 ? keys : keys.first(separator);
    ModifierSet modifiers;
    qsizetype pos = 0;
    while (pos < combination.size()) {
        // A "+" where a key name starts is the plus key; any other "+" joins two keys.
        qsizetype end = pos + 1;
        if (combination[pos] != u'+') {
            end = combination.indexOf(u'+', pos);
            if (end < 0) {
                end = combination.size();
            }
        }
        if (const auto key = modifier_key_named(combination.sliced(pos, end - pos))) {
            modifiers |= *key;
        }
        pos = end + 1;
    }
    return modifiers;
}

bool made_with(QStringView keys, ModifierSet held) {
    return first_combination_modifiers(keys).contains(held);
}

QString modifier_names(ModifierSet held) {
    QString shown;
    for (std::size_t i = 0; i < shown_name_count; ++i) {
        if (held.has(names[i].key)) {
            if (!shown.isEmpty()) {
                shown += u'+';
            }
            shown += QLatin1String(names[i].name);
        }
    }
    return shown;
}

QString held_title_note(ModifierSet held) {
    return QString::fromUtf8(" · ") + modifier_names(held);
}

QString nothing_made_with(ModifierSet held) {
    return QString::fromUtf8("Aucun raccourci avec ") + modifier_names(held) + u'.';
}

} // namespace quorvia
