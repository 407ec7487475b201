#include "core/menu_accelerator.h"

#include <QStringList>

#include <array>
#include <utility>

namespace quorvia {
namespace {

// The four modifiers of the notation, in the order it writes them.
enum Modifier : unsigned { ctrl = 1, maj = 2, alt = 4, win = 8 };

constexpr std::array<std::pair<Modifier, const char*>, 4> modifier_order{
    {{ctrl, "Ctrl"}, {maj, "Maj"}, {alt, "Alt"}, {win, "Win"}}};

// Modifier names of GTK, Qt and Windows menus (English, French, German), lower-cased.
constexpr std::pair<const char*, Modifier> modifier_names[] = {
    {"primary", ctrl}, {"control", ctrl}, {"ctrl", ctrl},    {"ctl", ctrl}, {"strg", ctrl},
    {"shift", maj},    {"maj", maj},      {"umschalt", maj}, {"alt", alt},  {"mod1", alt},
    {"super", win},    {"meta", win},     {"hyper", win},    {"win", win},  {"windows", win},
};

// Key names of the three notations, lower-cased, and the notation's name for them: GTK's key symbols
// (`Page_Up`, `BackSpace`, `KP_Add`), Qt's ("PgUp", "Del"), Windows' in English and French.
constexpr std::pair<const char*, const char*> key_names[] = {
    {"delete", "Suppr"},
    {"del", "Suppr"},
    {"suppr", "Suppr"},
    {"entf", "Suppr"},
    {"kp_delete", "Suppr"},
    {"insert", "Inser"},
    {"ins", "Inser"},
    {"inser", "Inser"},
    {"kp_insert", "Inser"},
    {"return", "Entrée"},
    {"enter", "Entrée"},
    {"entrée", "Entrée"},
    {"kp_enter", "Entrée"},
    {"escape", "Échap"},
    {"esc", "Échap"},
    {"échap", "Échap"},
    {"backspace", "Retour arrière"},
    {"bksp", "Retour arrière"},
    {"retour arrière", "Retour arrière"},
    {"tab", "Tab"},
    {"iso_left_tab", "Tab"},
    {"space", "Espace"},
    {"espace", "Espace"},
    {"home", "Origine"},
    {"kp_home", "Origine"},
    {"origine", "Origine"},
    {"end", "Fin"},
    {"kp_end", "Fin"},
    {"fin", "Fin"},
    {"page_up", "Pg préc"},
    {"prior", "Pg préc"},
    {"kp_page_up", "Pg préc"},
    {"pgup", "Pg préc"},
    {"page up", "Pg préc"},
    {"pageup", "Pg préc"},
    {"pg préc", "Pg préc"},
    {"pg.préc", "Pg préc"},
    {"page_down", "Pg suiv"},
    {"next", "Pg suiv"},
    {"kp_page_down", "Pg suiv"},
    {"pgdown", "Pg suiv"},
    {"pgdn", "Pg suiv"},
    {"page down", "Pg suiv"},
    {"pagedown", "Pg suiv"},
    {"pg suiv", "Pg suiv"},
    {"pg.suiv", "Pg suiv"},
    {"page précédente", "Pg préc"},
    {"page suivante", "Pg suiv"},
    {"print", "Impr. écran"},
    {"print screen", "Impr. écran"},
    {"prtsc", "Impr. écran"},
    {"prtscn", "Impr. écran"},
    {"impr. écran", "Impr. écran"},
    {"impr.écran", "Impr. écran"},
    {"left arrow", "←"},
    {"flèche gauche", "←"},
    {"up arrow", "↑"},
    {"flèche haut", "↑"},
    {"right arrow", "→"},
    {"flèche droite", "→"},
    {"down arrow", "↓"},
    {"flèche bas", "↓"},
    {"left", "←"},
    {"kp_left", "←"},
    {"up", "↑"},
    {"kp_up", "↑"},
    {"right", "→"},
    {"kp_right", "→"},
    {"down", "↓"},
    {"kp_down", "↓"},
    {"plus", "+"},
    {"kp_add", "+"},
    {"num +", "+"},
    {"minus", "-"},
    {"kp_subtract", "-"},
    {"num -", "-"},
    {"equal", "="},
    {"comma", ","},
    {"period", "."},
    {"slash", "/"},
    {"kp_divide", "/"},
    {"backslash", "\\"},
    {"semicolon", ";"},
    {"colon", ":"},
    {"apostrophe", "'"},
    {"quotedbl", "\""},
    {"grave", "`"},
    {"bracketleft", "["},
    {"bracketright", "]"},
    {"braceleft", "{"},
    {"braceright", "}"},
    {"parenleft", "("},
    {"parenright", ")"},
    {"less", "<"},
    {"greater", ">"},
    {"question", "?"},
    {"exclam", "!"},
    {"at", "@"},
    {"numbersign", "#"},
    {"dollar", "$"},
    {"percent", "%"},
    {"asciicircum", "^"},
    {"ampersand", "&"},
    {"asterisk", "*"},
    {"kp_multiply", "*"},
    {"num *", "*"},
    {"num /", "/"},
    {"underscore", "_"},
    {"bar", "|"},
    {"asciitilde", "~"},
};

std::optional<Modifier> modifier_named(const QString& name) {
    const QString lower = name.trimmed().toLower();
    for (const auto& [text, modifier] : modifier_names) {
        if (lower == QString::fromUtf8(text)) {
            return modifier;
        }
    }
    return std::nullopt;
}

// One key of the notation: a named key, F1 to F24, or one character the notation writes as itself.
std::optional<QString> key_named(const QString& name) {
    const QString lower = name.toLower();
    for (const auto& [text, ours] : key_names) {
        if (lower == QString::fromUtf8(text)) {
            return QString::fromUtf8(ours);
        }
    }
    if (lower.size() >= 2 && lower.size() <= 3 && lower.front() == u'f') {
        bool number = false;
        const int n = lower.mid(1).toInt(&number);
        if (number && n >= 1 && n <= 24 && lower.at(1) != u'0') {
            return QStringLiteral("F") + QString::number(n);
        }
    }
    // A digit of the keypad: GTK's `KP_1`, Windows' "Num 1".
    for (const QString& prefix : {QStringLiteral("kp_"), QStringLiteral("num ")}) {
        if (lower.startsWith(prefix) && lower.size() == prefix.size() + 1 && lower.back().isDigit()) {
            return lower.right(1);
        }
    }
    if (name.size() == 1) {
        const QChar c = name.front().toUpper();
        const bool ascii_printable = c.unicode() > 0x20 && c.unicode() < 0x7f;
        static const QString french_capitals = QString::fromUtf8("ÀÂÆÇÉÈÊËÎÏÔŒÙÛÜŸ");
        if (ascii_printable || french_capitals.contains(c)) {
            return QString(c);
        }
    }
    return std::nullopt;
}

QString combination_text(unsigned modifiers, const QString& key) {
    QString text;
    for (const auto& [modifier, name] : modifier_order) {
        if (modifiers & modifier) {
            text += QString::fromUtf8(name) + u'+';
        }
    }
    return text + key;
}

// GTK: `<Primary><Shift>s`, the modifiers each in angle brackets before the key symbol.
std::optional<QString> gtk_combination(QString text) {
    unsigned modifiers = 0;
    while (text.startsWith(u'<')) {
        const qsizetype close = text.indexOf(u'>');
        if (close < 0) {
            return std::nullopt;
        }
        const auto modifier = modifier_named(text.mid(1, close - 1));
        if (!modifier) {
            return std::nullopt;
        }
        modifiers |= *modifier;
        text.remove(0, close + 1);
    }
    if (text.contains(u':')) {
        return std::nullopt; // a mnemonic path through the menus, `<Alt>f:a`
    }
    const auto key = key_named(text);
    return key ? std::optional(combination_text(modifiers, *key)) : std::nullopt;
}

// Qt and Windows: "Ctrl+Shift+N", "Ctrl++", "Maj+Suppr", modifiers before the key, '+' between them.
std::optional<QString> plus_combination(const QString& text) {
    unsigned modifiers = 0;
    qsizetype start = 0;
    while (true) {
        const qsizetype plus = text.indexOf(u'+', start + 1);
        if (plus < 0 || plus == text.size() - 1) {
            break;
        }
        const auto modifier = modifier_named(text.mid(start, plus - start));
        if (!modifier) {
            break; // the key's own name may hold a '+' ("Num +")
        }
        modifiers |= *modifier;
        start = plus + 1;
    }
    const auto key = key_named(text.mid(start).trimmed());
    return key ? std::optional(combination_text(modifiers, *key)) : std::nullopt;
}

bool is_alt_letter(const QString& keys) {
    return keys.size() == 5 && keys.startsWith(QStringLiteral("Alt+")) && keys.at(4).isLetterOrNumber();
}

// Whether Alt and one letter or digit is the label's mnemonic: toolkits (and KDE's automatic mnemonics)
// always take a character of the label, and accessibility gives the label without its mark.
bool is_mnemonic_of(const QString& keys, const QString& label) {
    return is_alt_letter(keys) && label_without_mnemonic(label).toUpper().contains(keys.at(4));
}

} // namespace

std::optional<QString> accelerator_keys(const QString& accelerator) {
    const QString text = accelerator.trimmed();
    if (text.isEmpty()) {
        return std::nullopt;
    }
    if (text.startsWith(u'<') || (!text.contains(u'+') && !text.contains(u',') && text.size() > 1)) {
        return gtk_combination(text);
    }
    // A sequence of Qt: "Ctrl+K, Ctrl+S"; a lone ',' or "Ctrl+," is a key.
    QStringList combinations;
    qsizetype start = 0;
    for (qsizetype i = 1; i + 1 < text.size(); ++i) {
        if (text.at(i) == u',' && text.at(i + 1) == u' ' && text.at(i - 1) != u'+') {
            combinations << text.mid(start, i - start);
            start = i + 2;
        }
    }
    combinations << text.mid(start);
    QStringList keys;
    for (const QString& combination : combinations) {
        const auto converted = plus_combination(combination);
        if (!converted) {
            return std::nullopt;
        }
        keys << *converted;
    }
    return keys.join(QStringLiteral(", "));
}

std::optional<QString> menu_item_keys(const QString& bindings, const QString& label) {
    const QStringList parts = bindings.split(u';');
    const bool gtk = parts.size() == 3 && (parts.at(1).isEmpty() || parts.at(1).startsWith(u'<'));
    if (gtk) {
        return accelerator_keys(parts.at(2));
    }
    for (const QString& part : parts) {
        const auto keys = accelerator_keys(part);
        if (!keys) {
            continue;
        }
        if (is_mnemonic_of(*keys, label)) {
            continue;
        }
        return keys;
    }
    return std::nullopt;
}

QString label_without_mnemonic(const QString& label) {
    QString text;
    text.reserve(label.size());
    for (qsizetype i = 0; i < label.size(); ++i) {
        if (label.at(i) == u'&') {
            if (i + 1 < label.size() && label.at(i + 1) == u'&') {
                ++i;
            } else {
                continue;
            }
        }
        text += label.at(i);
    }
    return text;
}

} // namespace quorvia
