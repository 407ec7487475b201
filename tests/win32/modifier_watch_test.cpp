#include "message_wait.h"
#include "platform/win32/win32_modifier_watch.h"

#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <optional>
#include <ostream>
#include <vector>

namespace quorvia {

bool operator==(const ModifierEvent& a, const ModifierEvent& b) {
    return a.kind == b.kind && a.held == b.held;
}

void PrintTo(const ModifierEvent& event, std::ostream* out) {
    *out << (event.kind == ModifierEvent::Kind::other_key_pressed ? "other key" : "modifiers") << " held "
         << static_cast<int>(event.held.bits());
}

namespace {

using win32_test::pump_messages;
using win32_test::wait_until;

constexpr ModifierKey ctrl = ModifierKey::ctrl;
constexpr ModifierKey maj = ModifierKey::maj;
constexpr ModifierKey alt = ModifierKey::alt;
constexpr ModifierKey win = ModifierKey::win;

ModifierEvent changed(ModifierSet held) {
    return {ModifierEvent::Kind::modifiers_changed, held};
}

ModifierEvent other_key(ModifierSet held) {
    return {ModifierEvent::Kind::other_key_pressed, held};
}

// The window in front: it counts the key presses it receives, as any application would see them.
class KeyCountingWindow {
public:
    KeyCountingWindow() {
        const HINSTANCE instance = GetModuleHandleW(nullptr);
        WNDCLASSW info{};
        if (!GetClassInfoW(instance, class_name, &info)) {
            info.lpfnWndProc = &KeyCountingWindow::_procedure;
            info.hInstance = instance;
            info.lpszClassName = class_name;
            RegisterClassW(&info);
        }
        _window = CreateWindowExW(0, class_name, L"Quorvia key test window", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                  50, 50, 300, 200, nullptr, nullptr, instance, nullptr);
        ShowWindow(_window, SW_SHOW);
        presses = 0;
    }
    KeyCountingWindow(const KeyCountingWindow&) = delete;
    KeyCountingWindow& operator=(const KeyCountingWindow&) = delete;
    ~KeyCountingWindow() { DestroyWindow(_window); }

    HWND handle() const { return _window; }

    bool bring_to_front() const {
        return wait_until([this] {
            if (GetForegroundWindow() != _window) {
                SetForegroundWindow(_window);
            }
            SetFocus(_window);
            return GetForegroundWindow() == _window && GetFocus() == _window;
        });
    }

    static inline int presses = 0;

private:
    static constexpr wchar_t class_name[] = L"QuorviaKeyCountingWindow";

    static LRESULT CALLBACK _procedure(HWND window, UINT message, WPARAM w_param, LPARAM l_param) {
        switch (message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            ++presses;
            return 0;
        case WM_SYSKEYUP:
            return 0;
        case WM_SYSCOMMAND:
            // Alt alone would open the window's menu, in a loop of its own.
            if ((w_param & 0xfff0) == SC_KEYMENU) {
                return 0;
            }
            break;
        default:
            break;
        }
        return DefWindowProcW(window, message, w_param, l_param);
    }

    HWND _window = nullptr;
};

bool is_extended(WORD virtual_key) {
    return virtual_key == VK_RCONTROL || virtual_key == VK_RMENU || virtual_key == VK_LWIN ||
           virtual_key == VK_RWIN;
}

// A key as the keyboard sends it, through the system's input.
void send_key(WORD virtual_key, bool down) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = virtual_key;
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(virtual_key, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = (down ? 0 : KEYEVENTF_KEYUP) | (is_extended(virtual_key) ? KEYEVENTF_EXTENDEDKEY : 0);
    ASSERT_EQ(SendInput(1, &input, sizeof(input)), 1U);
}

constexpr std::array<WORD, 8> modifier_keys{VK_LCONTROL, VK_RCONTROL, VK_LSHIFT, VK_RSHIFT,
                                            VK_LMENU,    VK_RMENU,    VK_LWIN,   VK_RWIN};

// Leaves no key down in the system for the next test.
void release_everything() {
    for (WORD key : modifier_keys) {
        send_key(key, false);
    }
    for (WORD key : {WORD{'A'}, WORD{'B'}}) {
        send_key(key, false);
    }
    pump_messages();
}

int threads_of_this_process() {
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) {
        return -1;
    }
    int count = 0;
    THREADENTRY32 entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
        if (entry.th32OwnerProcessID == GetCurrentProcessId()) {
            ++count;
        }
    }
    CloseHandle(snapshot);
    return count;
}

// What the system says about the keys, as the test decides.
std::array<std::atomic<bool>, 256> said_down{};

SHORT WINAPI said_key_state(int virtual_key) {
    return static_cast<SHORT>(virtual_key >= 0 && virtual_key < 256 && said_down[virtual_key] ? 0x8000 : 0);
}

struct KeyReported {
    WORD key;
    bool down;
    std::optional<ModifierEvent> reported;
};

class ModifierWatchTest : public testing::Test {
protected:
    void SetUp() override {
        release_everything();
        ASSERT_NE(window.handle(), nullptr);
        ASSERT_TRUE(window.bring_to_front());
    }
    void TearDown() override { release_everything(); }

    std::function<void(const ModifierEvent&)> recorder() {
        return [this](const ModifierEvent& event) { events.push_back(event); };
    }

    bool wait_events(std::size_t count) {
        return wait_until([&] { return events.size() >= count; });
    }

    KeyCountingWindow window;
    std::vector<ModifierEvent> events;
};

TEST_F(ModifierWatchTest, reports_the_modifiers_held_and_other_keys_and_every_key_reaches_the_window) {
    Win32ModifierWatch watch;
    watch.watch(recorder());
    ASSERT_TRUE(watch.sees_modifiers()) << watch.why_not();
    EXPECT_EQ(watch.why_not(), "");
    const int before = KeyCountingWindow::presses;

    // Each key, and what the watch reports of it.
    const std::vector<KeyReported> steps{
        {VK_LCONTROL, true, changed(ctrl)},
        {VK_LCONTROL, true, std::nullopt}, // its repeat
        {VK_RSHIFT, true, changed(ctrl | maj)},
        {'A', true, other_key(ctrl | maj)},
        {'A', true, std::nullopt},
        {'A', false, std::nullopt},
        {VK_RSHIFT, false, changed(ctrl)},
        {VK_LCONTROL, false, changed({})},
        {VK_RCONTROL, true, changed(ctrl)},
        {VK_LCONTROL, true, std::nullopt},
        {VK_RCONTROL, false, std::nullopt},
        {VK_LCONTROL, false, changed({})},
        {VK_LMENU, true, changed(alt)},
        {VK_LWIN, true, changed(alt | win)},
        {VK_LMENU, false, changed(win)},
        {VK_LWIN, false, changed({})},
        {'B', true, other_key({})},
        {'B', false, std::nullopt},
    };
    int presses = 0;
    std::vector<ModifierEvent> expected;
    for (const KeyReported& step : steps) {
        send_key(step.key, step.down);
        presses += step.down ? 1 : 0;
        if (step.reported) {
            expected.push_back(*step.reported);
        }
    }
    EXPECT_TRUE(wait_events(expected.size()));
    // The sentinel B came last: nothing was reported twice on the way.
    EXPECT_EQ(events, expected);
    EXPECT_TRUE(wait_until([&] { return KeyCountingWindow::presses - before >= presses; }));
    EXPECT_EQ(KeyCountingWindow::presses - before, presses) << "every key press reached the window in front";
}

// Wine sets its key state again from the X server's when a window takes the focus, so keys sent before the
// test's window settled may be up again: the system's answer is the test's own here.
TEST_F(ModifierWatchTest, modifiers_held_when_the_watch_starts_are_taken_from_the_system) {
    for (auto& key : said_down) {
        key = false;
    }
    said_down[VK_LCONTROL] = true;
    said_down[VK_RMENU] = true;
    Win32ModifierWatch watch(&said_key_state);
    watch.watch(recorder());
    EXPECT_TRUE(wait_events(1));
    said_down[VK_RMENU] = false;
    send_key(VK_RMENU, false);
    said_down[VK_LCONTROL] = false;
    send_key(VK_LCONTROL, false);
    EXPECT_TRUE(wait_events(3));
    EXPECT_EQ(events, (std::vector<ModifierEvent>{changed(ctrl | alt), changed(ctrl), changed({})}));
}

TEST_F(ModifierWatchTest, a_release_the_hook_missed_is_found_in_the_key_state) {
    for (auto& key : said_down) {
        key = false;
    }
    Win32ModifierWatch watch(&said_key_state);
    watch.watch(recorder());
    said_down[VK_LCONTROL] = true;
    send_key(VK_LCONTROL, true);
    ASSERT_TRUE(wait_events(1));
    // The system now says Ctrl is up, as after a release on the locked screen.
    said_down[VK_LCONTROL] = false;
    EXPECT_TRUE(wait_events(2));
    send_key(VK_LCONTROL, false);
    send_key(VK_LSHIFT, true);
    send_key(VK_LSHIFT, false);
    EXPECT_TRUE(wait_events(4));
    EXPECT_EQ(events, (std::vector<ModifierEvent>{changed(ctrl), changed({}), changed(maj), changed({})}));
}

TEST_F(ModifierWatchTest, stopping_ends_the_hook_and_its_thread_and_a_new_watch_starts_again) {
    const int threads_before = threads_of_this_process();
    {
        Win32ModifierWatch watch;
        watch.watch(recorder());
        EXPECT_EQ(threads_of_this_process(), threads_before + 1);
        send_key(VK_LCONTROL, true);
        ASSERT_TRUE(wait_events(1));
        watch.watch({});
        EXPECT_EQ(threads_of_this_process(), threads_before);
        send_key(VK_LCONTROL, false);

        std::vector<ModifierEvent> later;
        watch.watch([&](const ModifierEvent& event) { later.push_back(event); });
        send_key(VK_LSHIFT, true);
        EXPECT_TRUE(wait_until([&] { return !later.empty(); }));
        EXPECT_EQ(later, std::vector<ModifierEvent>{changed(maj)});
        EXPECT_EQ(events, std::vector<ModifierEvent>{changed(ctrl)}) << "the first receiver heard no more";
        // Going away with a key held ends everything too.
    }
    EXPECT_EQ(threads_of_this_process(), threads_before);
}

TEST_F(ModifierWatchTest, a_receiver_may_stop_the_watch) {
    Win32ModifierWatch watch;
    int calls = 0;
    watch.watch([&](const ModifierEvent&) {
        ++calls;
        watch.watch({});
    });
    send_key(VK_LSHIFT, true);
    EXPECT_TRUE(wait_until([&] { return calls == 1; }));
    const int before = KeyCountingWindow::presses;
    send_key(VK_LCONTROL, true);
    send_key(VK_LCONTROL, false);
    send_key(VK_LSHIFT, false);
    // A report of the hook would be waiting before the key itself reaches the window.
    EXPECT_TRUE(wait_until([&] { return KeyCountingWindow::presses > before; }));
    pump_messages();
    EXPECT_EQ(calls, 1);
}

} // namespace
} // namespace quorvia
