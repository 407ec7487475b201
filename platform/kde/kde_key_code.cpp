#include "platform/kde/kde_key_code.h"

#include <QString>

#include <array>
#include <charconv>
#include <string_view>
#include <utility>

namespace quorvia {
namespace {

constexpr std::array<std::pair<std::string_view, int>, 16> named_keys{{
    {"Entrée", Qt::Key_Return},
    {"Échap", Qt::Key_Escape},
    {"Suppr", Qt::Key_Delete},
    {"Tab", Qt::Key_Tab},
    {"Espace", Qt::Key_Space},
    {"Retour arrière", Qt::Key_Backspace},
    {"Origine", Qt::Key_Home},
    {"Fin", Qt::Key_End},
    {"Pg préc", Qt::Key_PageUp},
    {"Pg suiv", Qt::Key_PageDown},
    {"Inser", Qt::Key_Insert},
    {"Impr. écran", Qt::Key_Print},
    {"←", Qt::Key_Left},
    {"↑", Qt::Key_Up},
    {"→", Qt::Key_Right},
    {"↓", Qt::Key_Down},
}};

std::optional<int> function_key(std::string_view key) {
    if (key.size() < 2 || key.size() > 3 || key[0] != 'F' || key[1] == '0') {
        return std::nullopt;
    }
    unsigned number = 0;
    const auto [end, error] = std::from_chars(key.data() + 1, key.data() + key.size(), number);
    if (error != std::errc() || end != key.data() + key.size() || number < 1 || number > 24) {
        return std::nullopt;
    }
    return Qt::Key_F1 + static_cast<int>(number) - 1;
}

// Qt's codes of printable keys are the Latin-1 code points of their upper-case characters.
std::optional<int> character_key(std::string_view key) {
    const QString text = QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size())).toUpper();
    if (text.size() != 1 || text[0].unicode() < 0x21 || text[0].unicode() > 0xff || text[0] == QChar(0x7f)) {
        return std::nullopt;
    }
    return text[0].unicode();
}

std::optional<int> key_code(std::string_view key) {
    for (const auto& [name, code] : named_keys) {
        if (key == name) {
            return code;
        }
    }
    if (const auto function = function_key(key)) {
        return function;
    }
    return character_key(key);
}

} // namespace

std::optional<int> kde_key_code(const KeyCombination& keys) {
    const auto key = key_code(keys.key);
    if (!key) {
        return std::nullopt;
    }
    int modifiers = 0;
    if (keys.modifiers.has(ModifierKey::ctrl)) {
        modifiers |= Qt::ControlModifier;
    }
    if (keys.modifiers.has(ModifierKey::maj)) {
        modifiers |= Qt::ShiftModifier;
    }
    if (keys.modifiers.has(ModifierKey::alt)) {
        modifiers |= Qt::AltModifier;
    }
    if (keys.modifiers.has(ModifierKey::win)) {
        modifiers |= Qt::MetaModifier;
    }
    return *key | modifiers;
}

} // namespace quorvia
