#include "ui/key_sequence_text.h"

#include "core/key_combination.h"

#include <array>

namespace quorvia {
namespace {

struct NamedKey {
    Qt::Key key;
    const char* name;
};

constexpr std::array<NamedKey, 17> named{{
    {Qt::Key_Return, "Entrée"},
    {Qt::Key_Enter, "Entrée"},
    {Qt::Key_Escape, "Échap"},
    {Qt::Key_Delete, "Suppr"},
    {Qt::Key_Tab, "Tab"},
    {Qt::Key_Space, "Espace"},
    {Qt::Key_Backspace, "Retour arrière"},
    {Qt::Key_Home, "Origine"},
    {Qt::Key_End, "Fin"},
    {Qt::Key_PageUp, "Pg préc"},
    {Qt::Key_PageDown, "Pg suiv"},
    {Qt::Key_Insert, "Inser"},
    {Qt::Key_Print, "Impr. écran"},
    {Qt::Key_Left, "←"},
    {Qt::Key_Up, "↑"},
    {Qt::Key_Right, "→"},
    {Qt::Key_Down, "↓"},
}};

constexpr std::array<std::pair<Qt::KeyboardModifier, ModifierKey>, 4> modifiers{{
    {Qt::ControlModifier, ModifierKey::ctrl},
    {Qt::ShiftModifier, ModifierKey::maj},
    {Qt::AltModifier, ModifierKey::alt},
    {Qt::MetaModifier, ModifierKey::win},
}};

} // namespace

std::optional<KeyCombination> combination_of(const QKeySequence& sequence) {
    if (sequence.isEmpty()) {
        return std::nullopt;
    }
    const QKeyCombination first = sequence[0];
    std::string text;
    for (const auto& [qt, ours] : modifiers) {
        if (first.keyboardModifiers().testFlag(qt)) {
            text += key_combination_text(KeyCombination{ours, ""});
        }
    }
    const Qt::Key key = first.key();
    std::string name;
    for (const NamedKey& known : named) {
        if (known.key == key) {
            name = known.name;
        }
    }
    if (name.empty() && key >= Qt::Key_F1 && key <= Qt::Key_F24) {
        name = QStringLiteral("F%1").arg(int(key) - int(Qt::Key_F1) + 1).toStdString();
    }
    if (name.empty() && key >= Qt::Key_Space && key <= Qt::Key_AsciiTilde) {
        name = std::string(1, char(key));
    }
    if (name.empty()) {
        return std::nullopt;
    }
    return parse_key_combination(text + name);
}

} // namespace quorvia
