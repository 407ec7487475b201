#include "platform/win32/win32_key_names.h"

#include "platform/win32/win32_text.h"

#include <array>
#include <charconv>
#include <utility>

namespace quorvia::win32 {
namespace {

constexpr std::array<std::pair<std::string_view, UINT>, 16> named_keys{{
    {"Entrée", VK_RETURN},
    {"Échap", VK_ESCAPE},
    {"Suppr", VK_DELETE},
    {"Tab", VK_TAB},
    {"Espace", VK_SPACE},
    {"Retour arrière", VK_BACK},
    {"Origine", VK_HOME},
    {"Fin", VK_END},
    {"Pg préc", VK_PRIOR},
    {"Pg suiv", VK_NEXT},
    {"Inser", VK_INSERT},
    {"Impr. écran", VK_SNAPSHOT},
    {"←", VK_LEFT},
    {"↑", VK_UP},
    {"→", VK_RIGHT},
    {"↓", VK_DOWN},
}};

// F1 to F24.
std::optional<UINT> function_key(std::string_view key) {
    if (key.size() < 2 || key.size() > 3 || key[0] != 'F' || key[1] == '0') {
        return std::nullopt;
    }
    unsigned number = 0;
    const auto [end, error] = std::from_chars(key.data() + 1, key.data() + key.size(), number);
    if (error != std::errc() || end != key.data() + key.size() || number < 1 || number > 24) {
        return std::nullopt;
    }
    return static_cast<UINT>(VK_F1 + number - 1);
}

// One character typed on its own in the layout in force.
std::optional<UINT> character_key(std::string_view key) {
    const auto wide = to_wide(key);
    if (!wide || wide->size() != 1) {
        return std::nullopt;
    }
    const SHORT found = VkKeyScanW((*wide)[0]);
    // The high byte holds the shift state the character needs: none, or it is not this key alone.
    if (found == -1 || (found & 0xff00) != 0) {
        return std::nullopt;
    }
    return static_cast<UINT>(found & 0xff);
}

} // namespace

std::optional<UINT> virtual_key(std::string_view key) {
    for (const auto& [name, code] : named_keys) {
        if (key == name) {
            return code;
        }
    }
    if (key.size() == 1 && ((key[0] >= 'A' && key[0] <= 'Z') || (key[0] >= '0' && key[0] <= '9'))) {
        return static_cast<UINT>(key[0]);
    }
    if (const auto function = function_key(key)) {
        return function;
    }
    return character_key(key);
}

UINT hot_key_modifiers(ModifierSet modifiers) {
    UINT flags = 0;
    if (modifiers.has(ModifierKey::ctrl)) {
        flags |= MOD_CONTROL;
    }
    if (modifiers.has(ModifierKey::maj)) {
        flags |= MOD_SHIFT;
    }
    if (modifiers.has(ModifierKey::alt)) {
        flags |= MOD_ALT;
    }
    if (modifiers.has(ModifierKey::win)) {
        flags |= MOD_WIN;
    }
    return flags;
}

} // namespace quorvia::win32
