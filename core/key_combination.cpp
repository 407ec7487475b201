#include "core/key_combination.h"

#include "core/modifier_narrowing.h"

#include <QString>
#include <QStringList>

#include <array>

namespace quorvia {
namespace {

// The named keys of the notation that a global shortcut may end with.
constexpr std::array<const char*, 16> named_keys{
    "Entrée",  "Échap", "Suppr",   "Tab",     "Espace", "Retour arrière",
    "Origine", "Fin",   "Pg préc", "Pg suiv", "Inser",  "Impr. écran",
    "←",       "↑",     "→",       "↓"};

// The last key in the notation's spelling; empty when it is none.
QString notation_key(const QString& typed) {
    for (const char* name : named_keys) {
        const QString known = QString::fromUtf8(name);
        if (typed.compare(known, Qt::CaseInsensitive) == 0) {
            return known;
        }
    }
    if (typed.size() >= 2 && typed.size() <= 3 && (typed[0] == u'F' || typed[0] == u'f')) {
        bool number = false;
        const int n = typed.mid(1).toInt(&number);
        if (number && n >= 1 && n <= 24 && !typed.mid(1).startsWith(u'0')) {
            return QStringLiteral("F") + QString::number(n);
        }
    }
    if (typed.size() == 1 && typed[0].isPrint() && !typed[0].isSpace()) {
        return typed.toUpper();
    }
    return {};
}

} // namespace

std::optional<KeyCombination> parse_key_combination(std::string_view text) {
    const QString whole = QString::fromUtf8(text.data(), qsizetype(text.size())).trimmed();
    if (whole.isEmpty()) {
        return std::nullopt;
    }
    // The last key may be "+" itself ("Ctrl++").
    QString last;
    QString modifiers_part;
    if (whole.endsWith(QStringLiteral("++"))) {
        last = QStringLiteral("+");
        modifiers_part = whole.chopped(2);
    } else {
        const qsizetype plus = whole.lastIndexOf(u'+');
        last = whole.mid(plus + 1).trimmed();
        modifiers_part = plus < 0 ? QString() : whole.left(plus);
    }
    KeyCombination keys;
    if (!modifiers_part.isEmpty()) {
        for (const QString& name : modifiers_part.split(u'+')) {
            const auto modifier = modifier_key_named(name);
            if (!modifier) {
                return std::nullopt;
            }
            keys.modifiers |= *modifier;
        }
    }
    const QString key = notation_key(last);
    if (key.isEmpty() || modifier_key_named(key)) {
        return std::nullopt;
    }
    if (!keys.modifiers.has(ModifierKey::ctrl) && !keys.modifiers.has(ModifierKey::alt) &&
        !keys.modifiers.has(ModifierKey::win)) {
        return std::nullopt;
    }
    keys.key = key.toStdString();
    return keys;
}

std::string key_combination_text(const KeyCombination& keys) {
    std::string text;
    constexpr std::array<std::pair<ModifierKey, const char*>, 4> order{{{ModifierKey::ctrl, "Ctrl"},
                                                                        {ModifierKey::alt, "Alt"},
                                                                        {ModifierKey::maj, "Maj"},
                                                                        {ModifierKey::win, "Win"}}};
    for (const auto& [modifier, name] : order) {
        if (keys.modifiers.has(modifier)) {
            text += name;
            text += '+';
        }
    }
    return text + keys.key;
}

KeyCombination default_search_shortcut() {
    return KeyCombination{ModifierKey::ctrl | ModifierKey::alt | ModifierKey::maj, "K"};
}

} // namespace quorvia
