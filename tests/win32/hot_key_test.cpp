#include "message_wait.h"
#include "platform/win32/win32_hot_key.h"
#include "platform/win32/win32_key_names.h"
#include "platform/win32/win32_keyboard_owner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace quorvia {
namespace {

using win32_test::pump_messages;
using win32_test::wait_until;

const KeyCombination search_keys{ModifierKey::ctrl | ModifierKey::alt | ModifierSet(ModifierKey::maj), "K"};

// A top-level window of the test that counts the key presses it receives: a normal captioned one, or a
// frameless tool window that never takes the keyboard by itself, as the program's overlay.
class KeyWindow {
public:
    explicit KeyWindow(bool frameless_tool) {
        const HINSTANCE instance = GetModuleHandleW(nullptr);
        WNDCLASSW info{};
        if (!GetClassInfoW(instance, class_name, &info)) {
            info.lpfnWndProc = &KeyWindow::_procedure;
            info.hInstance = instance;
            info.lpszClassName = class_name;
            RegisterClassW(&info);
        }
        const DWORD style = frameless_tool ? WS_POPUP : WS_OVERLAPPEDWINDOW;
        const DWORD ex_style = frameless_tool ? WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE : 0;
        _window =
            CreateWindowExW(ex_style, class_name, L"Quorvia hot key test window", style,
                            frameless_tool ? 700 : 50, 50, 300, 200, nullptr, nullptr, instance, nullptr);
        SetWindowLongPtrW(_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        ShowWindow(_window, frameless_tool ? SW_SHOWNOACTIVATE : SW_SHOW);
    }
    KeyWindow(const KeyWindow&) = delete;
    KeyWindow& operator=(const KeyWindow&) = delete;
    ~KeyWindow() { DestroyWindow(_window); }

    HWND handle() const { return _window; }
    std::vector<WPARAM> presses;

private:
    static constexpr wchar_t class_name[] = L"QuorviaHotKeyTestWindow";

    static LRESULT CALLBACK _procedure(HWND window, UINT message, WPARAM w_param, LPARAM l_param) {
        auto* self = reinterpret_cast<KeyWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (self != nullptr && (message == WM_KEYDOWN || message == WM_SYSKEYDOWN)) {
            self->presses.push_back(w_param);
            return 0;
        }
        if (message == WM_SYSCOMMAND && (w_param & 0xfff0) == SC_KEYMENU) {
            return 0;
        }
        return DefWindowProcW(window, message, w_param, l_param);
    }

    HWND _window = nullptr;
};

void send_key(WORD virtual_key, bool down) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = virtual_key;
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(virtual_key, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    ASSERT_EQ(SendInput(1, &input, sizeof(input)), 1U);
}

// Ctrl, Alt and Maj held, `key` pressed and everything released, as the user types it.
void type_with_ctrl_alt_maj(WORD key) {
    for (WORD modifier : {WORD{VK_LCONTROL}, WORD{VK_LMENU}, WORD{VK_LSHIFT}}) {
        send_key(modifier, true);
    }
    send_key(key, true);
    send_key(key, false);
    for (WORD modifier : {WORD{VK_LSHIFT}, WORD{VK_LMENU}, WORD{VK_LCONTROL}}) {
        send_key(modifier, false);
    }
}

bool bring_to_front(HWND window) {
    return wait_until([window] {
        if (GetForegroundWindow() != window) {
            SetForegroundWindow(window);
        }
        return GetForegroundWindow() == window;
    });
}

// Binds and waits for the answer, which never comes within the call.
std::optional<ShortcutBinding> bind_and_wait(GlobalShortcut& shortcut, const KeyCombination& keys) {
    std::optional<ShortcutBinding> answer;
    bool answered_within = false;
    shortcut.bind(keys, [&](ShortcutBinding binding) { answer = binding; });
    answered_within = answer.has_value();
    wait_until([&] { return answer.has_value(); });
    return answered_within ? std::nullopt : answer;
}

struct KeyName {
    std::string name;
    std::optional<UINT> code;
};

class KeyNameTest : public testing::TestWithParam<KeyName> {};

TEST_P(KeyNameTest, names_its_virtual_key) {
    EXPECT_EQ(win32::virtual_key(GetParam().name), GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(Notation, KeyNameTest,
                         testing::Values(KeyName{"K", UINT{'K'}}, KeyName{"7", UINT{'7'}},
                                         KeyName{"F1", UINT{VK_F1}}, KeyName{"F24", UINT{VK_F24}},
                                         KeyName{"Espace", UINT{VK_SPACE}}, KeyName{"Échap", UINT{VK_ESCAPE}},
                                         KeyName{"Pg préc", UINT{VK_PRIOR}}, KeyName{"←", UINT{VK_LEFT}},
                                         KeyName{"Impr. écran", UINT{VK_SNAPSHOT}},
                                         KeyName{"F25", std::nullopt}, KeyName{"F0", std::nullopt},
                                         KeyName{"Ctrl", std::nullopt}, KeyName{"", std::nullopt}));

TEST(HotKeyModifiersTest, each_modifier_key_has_its_flag) {
    EXPECT_EQ(win32::hot_key_modifiers(search_keys.modifiers), UINT{MOD_CONTROL | MOD_ALT | MOD_SHIFT});
    EXPECT_EQ(win32::hot_key_modifiers(ModifierKey::win), UINT{MOD_WIN});
    EXPECT_EQ(win32::hot_key_modifiers({}), 0U);
}

class HotKeyTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(front.handle(), nullptr);
        ASSERT_TRUE(bring_to_front(front.handle()));
    }

    KeyWindow front{false};
};

TEST_F(HotKeyTest, each_press_of_the_combination_is_reported_once_and_other_keys_reach_the_window_in_front) {
    Win32HotKey hot_key;
    EXPECT_EQ(hot_key.why_not(), "");
    int pressed = 0;
    hot_key.watch_presses([&] { ++pressed; });
    ASSERT_EQ(bind_and_wait(hot_key, search_keys), ShortcutBinding::bound);

    for (int press = 1; press <= 3; ++press) {
        type_with_ctrl_alt_maj('K');
        ASSERT_TRUE(wait_until([&] { return pressed == press; })) << "press " << press;
    }
    // The same modifiers with another key are the window's.
    type_with_ctrl_alt_maj('J');
    ASSERT_TRUE(wait_until([&] {
        return std::find(front.presses.begin(), front.presses.end(), WPARAM{'J'}) != front.presses.end();
    }));
    EXPECT_EQ(std::count(front.presses.begin(), front.presses.end(), WPARAM{'K'}), 0);
    EXPECT_EQ(pressed, 3);

    hot_key.unbind();
    type_with_ctrl_alt_maj('K');
    ASSERT_TRUE(wait_until([&] {
        return std::find(front.presses.begin(), front.presses.end(), WPARAM{'K'}) != front.presses.end();
    })) << "once given back, the combination reaches the window in front";
    EXPECT_EQ(pressed, 3);
}

TEST_F(HotKeyTest, a_combination_held_elsewhere_is_taken_and_free_again_once_given_back) {
    Win32HotKey holder;
    ASSERT_EQ(bind_and_wait(holder, search_keys), ShortcutBinding::bound);
    Win32HotKey second;
    EXPECT_EQ(bind_and_wait(second, search_keys), ShortcutBinding::taken_elsewhere);
    holder.unbind();
    EXPECT_EQ(bind_and_wait(second, search_keys), ShortcutBinding::bound);
}

TEST_F(HotKeyTest, a_key_windows_has_no_code_for_cannot_be_bound) {
    Win32HotKey hot_key;
    EXPECT_EQ(bind_and_wait(hot_key, {ModifierKey::ctrl, "F25"}), ShortcutBinding::unavailable);
}

TEST_F(HotKeyTest, a_receiver_may_stop_the_watch_and_a_gone_route_gives_its_keys_back) {
    {
        Win32HotKey hot_key;
        int pressed = 0;
        hot_key.watch_presses([&] {
            ++pressed;
            hot_key.watch_presses({});
        });
        ASSERT_EQ(bind_and_wait(hot_key, search_keys), ShortcutBinding::bound);
        type_with_ctrl_alt_maj('K');
        ASSERT_TRUE(wait_until([&] { return pressed == 1; }));
    }
    Win32HotKey next;
    EXPECT_EQ(bind_and_wait(next, search_keys), ShortcutBinding::bound);
}

TEST_F(HotKeyTest, a_frameless_tool_window_takes_the_keyboard_and_gives_it_back_to_the_window_that_had_it) {
    KeyWindow overlay(true);
    pump_messages();
    ASSERT_EQ(GetForegroundWindow(), front.handle())
        << "the tool window does not take the keyboard when shown";

    ASSERT_TRUE(win32::take_keyboard(overlay.handle()));
    ASSERT_TRUE(wait_until([&] { return GetForegroundWindow() == overlay.handle(); }));
    send_key('Q', true);
    send_key('Q', false);
    ASSERT_TRUE(wait_until([&] { return !overlay.presses.empty(); }));
    EXPECT_EQ(overlay.presses, std::vector<WPARAM>{'Q'});

    ASSERT_TRUE(win32::give_keyboard(front.handle()));
    ASSERT_TRUE(wait_until([&] { return GetForegroundWindow() == front.handle(); }));
    const auto before = front.presses.size();
    send_key('R', true);
    send_key('R', false);
    ASSERT_TRUE(wait_until([&] { return front.presses.size() > before; }));
    EXPECT_EQ(front.presses.back(), WPARAM{'R'});
    EXPECT_EQ(overlay.presses, std::vector<WPARAM>{'Q'});
}

TEST(KeyboardOwnerTest, a_window_that_is_gone_takes_nothing) {
    HWND gone = nullptr;
    {
        KeyWindow window(true);
        gone = window.handle();
    }
    EXPECT_FALSE(win32::take_keyboard(gone));
    EXPECT_FALSE(win32::give_keyboard(gone));
    EXPECT_FALSE(win32::take_keyboard(nullptr));
}

} // namespace
} // namespace quorvia
