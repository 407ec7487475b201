#pragma once

#include <cstdint>

namespace quorvia {

// The modifier keys as the shortcut files name them: "Ctrl", "Maj" (Shift), "Alt" and "Win" (the Windows,
// Super or Command key). Left and right keys count as one.
enum class ModifierKey : std::uint8_t { ctrl = 1, maj = 2, alt = 4, win = 8 };

// Some of the four modifier keys, such as those held now.
class ModifierSet {
public:
    constexpr ModifierSet() = default;
    constexpr ModifierSet(ModifierKey key) : _bits(static_cast<std::uint8_t>(key)) {}

    constexpr bool empty() const { return _bits == 0; }
    constexpr bool has(ModifierKey key) const { return (_bits & static_cast<std::uint8_t>(key)) != 0; }
    // Whether every key of `other` is in this set.
    constexpr bool contains(ModifierSet other) const { return (_bits & other._bits) == other._bits; }
    constexpr ModifierSet operator|(ModifierSet other) const { return from_bits(_bits | other._bits); }
    constexpr ModifierSet& operator|=(ModifierSet other) { return *this = *this | other; }
    constexpr std::uint8_t bits() const { return _bits; }
    static constexpr ModifierSet from_bits(unsigned bits) {
        ModifierSet set;
        set._bits = static_cast<std::uint8_t>(bits & 0x0f);
        return set;
    }

    friend constexpr bool operator==(ModifierSet, ModifierSet) = default;

private:
    std::uint8_t _bits = 0;
};

constexpr ModifierSet operator|(ModifierKey a, ModifierKey b) { return ModifierSet(a) | ModifierSet(b); }

} // namespace quorvia
