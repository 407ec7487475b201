#include "platform/win32/win32_held_keys.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace quorvia {
namespace {

using win32::HeldKeys;
using Change = HeldKeys::Change;

constexpr ModifierKey ctrl = ModifierKey::ctrl;
constexpr ModifierKey maj = ModifierKey::maj;
constexpr ModifierKey alt = ModifierKey::alt;
constexpr ModifierKey win = ModifierKey::win;

struct KeyStep {
    DWORD virtual_key;
    bool down;
    Change change;
    ModifierSet held;
    DWORD scan_code = 0;
    bool extended = false;
};

struct KeysCase {
    std::string name;
    std::vector<KeyStep> steps;
};

const std::vector<KeysCase>& keys_cases() {
    static const std::vector<KeysCase> cases{
        {"each of the four modifiers, and together",
         {{VK_LCONTROL, true, Change::modifiers, ctrl},
          {VK_LSHIFT, true, Change::modifiers, ctrl | maj},
          {VK_LMENU, true, Change::modifiers, ctrl | maj | alt},
          {VK_LWIN, true, Change::modifiers, ctrl | maj | alt | win},
          {VK_LSHIFT, false, Change::modifiers, ctrl | alt | win},
          {VK_LCONTROL, false, Change::modifiers, alt | win},
          {VK_LWIN, false, Change::modifiers, alt},
          {VK_LMENU, false, Change::modifiers, {}}}},
        {"left and right count as one key",
         {{VK_LCONTROL, true, Change::modifiers, ctrl},
          {VK_RCONTROL, true, Change::none, ctrl},
          {VK_LCONTROL, false, Change::none, ctrl},
          {VK_RCONTROL, false, Change::modifiers, {}},
          {VK_RSHIFT, true, Change::modifiers, maj},
          {VK_RMENU, true, Change::modifiers, maj | alt},
          {VK_RWIN, true, Change::modifiers, maj | alt | win},
          {VK_RWIN, false, Change::modifiers, maj | alt},
          {VK_RMENU, false, Change::modifiers, maj},
          {VK_RSHIFT, false, Change::modifiers, {}}}},
        {"a modifier's repeats change nothing",
         {{VK_LCONTROL, true, Change::modifiers, ctrl},
          {VK_LCONTROL, true, Change::none, ctrl},
          {VK_LCONTROL, true, Change::none, ctrl},
          {VK_LCONTROL, false, Change::modifiers, {}},
          {VK_LCONTROL, false, Change::none, {}}}},
        {"the generic keys are told left from right",
         {{VK_CONTROL, true, Change::modifiers, ctrl, 0x1d, true},
          {VK_LCONTROL, false, Change::none, ctrl},
          {VK_RCONTROL, false, Change::modifiers, {}},
          {VK_SHIFT, true, Change::modifiers, maj, 0x36},
          {VK_LSHIFT, false, Change::none, maj},
          {VK_RSHIFT, false, Change::modifiers, {}},
          {VK_MENU, true, Change::modifiers, alt, 0x38},
          {VK_RMENU, false, Change::none, alt},
          {VK_LMENU, false, Change::modifiers, {}}}},
        {"AltGr, as Windows types it, is Ctrl and Alt",
         {{VK_LCONTROL, true, Change::modifiers, ctrl, 0x21d},
          {VK_RMENU, true, Change::modifiers, ctrl | alt, 0x38, true},
          {'E', true, Change::other_key, ctrl | alt, 0x12},
          {VK_LCONTROL, false, Change::modifiers, alt, 0x21d},
          {VK_RMENU, false, Change::modifiers, {}, 0x38, true}}},
        {"another key is one press until it is released, whatever its repeats",
         {{'A', true, Change::other_key, {}},
          {'A', true, Change::none, {}},
          {'A', false, Change::none, {}},
          {'A', true, Change::other_key, {}},
          {VK_LCONTROL, true, Change::modifiers, ctrl},
          {'A', true, Change::none, ctrl},
          {'B', true, Change::other_key, ctrl},
          {'A', false, Change::none, ctrl},
          {'B', true, Change::none, ctrl},
          {'A', true, Change::other_key, ctrl},
          {VK_SPACE, true, Change::other_key, ctrl},
          {VK_CAPITAL, true, Change::other_key, ctrl}}},
    };
    return cases;
}

TEST(HeldKeysTest, follows_the_keys_the_hook_reports) {
    for (const KeysCase& keys_case : keys_cases()) {
        SCOPED_TRACE(keys_case.name);
        HeldKeys keys;
        for (std::size_t number = 0; number < keys_case.steps.size(); ++number) {
            const KeyStep& step = keys_case.steps[number];
            SCOPED_TRACE("step " + std::to_string(number + 1));
            EXPECT_EQ(keys.key(step.virtual_key, step.scan_code, step.extended, step.down), step.change);
            EXPECT_EQ(keys.held().bits(), step.held.bits());
            EXPECT_EQ(keys.any(), !step.held.empty());
        }
    }
}

// What the system says is down, for the key-state questions.
std::array<bool, 256> system_down{};

SHORT WINAPI system_key_state(int virtual_key) {
    return static_cast<SHORT>(virtual_key >= 0 && virtual_key < 256 && system_down[virtual_key] ? 0x8000 : 0);
}

TEST(HeldKeysTest, forgets_the_keys_the_system_says_are_up) {
    system_down = {};
    HeldKeys keys;
    keys.key(VK_LCONTROL, 0, false, true);
    keys.key(VK_RCONTROL, 0, true, true);
    keys.key(VK_LSHIFT, 0, false, true);
    system_down[VK_LCONTROL] = true;
    system_down[VK_RCONTROL] = true;
    system_down[VK_LSHIFT] = true;
    EXPECT_FALSE(keys.forget_released(&system_key_state));
    EXPECT_EQ(keys.held(), ctrl | maj);

    // One Ctrl's release was lost: Ctrl is still held by the other.
    system_down[VK_LCONTROL] = false;
    EXPECT_FALSE(keys.forget_released(&system_key_state));
    EXPECT_EQ(keys.held(), ctrl | maj);
    EXPECT_EQ(keys.key(VK_RCONTROL, 0, true, false), Change::modifiers);
    EXPECT_EQ(keys.held(), ModifierSet(maj));

    system_down[VK_LSHIFT] = false;
    EXPECT_TRUE(keys.forget_released(&system_key_state));
    EXPECT_EQ(keys.held(), ModifierSet());
    EXPECT_FALSE(keys.any());

    // A key the system says is down but the hook never saw pressed is not taken for held.
    system_down[VK_LWIN] = true;
    EXPECT_FALSE(keys.forget_released(&system_key_state));
    EXPECT_FALSE(keys.any());
}

TEST(HeldKeysTest, takes_the_keys_held_at_the_start) {
    system_down = {};
    HeldKeys keys;
    EXPECT_FALSE(keys.take_pressed(&system_key_state));
    system_down[VK_RMENU] = true;
    system_down[VK_LWIN] = true;
    system_down['A'] = true;
    EXPECT_TRUE(keys.take_pressed(&system_key_state));
    EXPECT_EQ(keys.held(), alt | win);
    EXPECT_EQ(keys.key(VK_RMENU, 0, true, false), Change::modifiers);
    EXPECT_EQ(keys.held(), ModifierSet(win));
    system_down = {};
}

} // namespace
} // namespace quorvia
