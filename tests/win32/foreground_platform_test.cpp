#include "child_process.h"
#include "message_wait.h"
#include "own_window.h"
#include "core/foreground_platform.h"
#include "platform/win32/win32_foreground.h"
#include "platform/win32/win32_foreground_platform.h"
#include "platform/win32/win32_process.h"
#include "platform/win32/win32_process_platform.h"
#include "platform/win32/win32_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace quorvia {

void PrintTo(const WindowId& window, std::ostream* out) {
    *out << (window.kind == WindowId::Kind::handle ? "handle " : "report ") << window.number;
}

namespace {

using win32_test::beside_this_executable;
using win32_test::ChildProcess;
using win32_test::OwnWindow;
using win32_test::pump_messages;
using win32_test::wait_until;

WindowId id_of(HWND window) {
    return WindowId{static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(window))};
}

// The class of the window in front, for a failure's message.
std::string class_in_front() {
    char name[128] = {};
    const HWND front = GetForegroundWindow();
    if (front == nullptr) {
        return "(none)";
    }
    GetClassNameA(front, name, sizeof name);
    return name;
}

// Asks for the window to come to the front until Windows reports it there.
bool bring_to_front(HWND window) {
    return wait_until([window] {
        if (GetForegroundWindow() != window) {
            SetForegroundWindow(window);
        }
        return GetForegroundWindow() == window;
    });
}

// The helper program's window, once it has one.
HWND window_of(DWORD pid) {
    return win32_test::window_of(pid, L"QuorviaNotepadHelperWindow");
}

TEST(Win32ForegroundPlatformTest, reports_own_window_in_front_and_own_process) {
    OwnWindow window(L"QuorviaForegroundTestWindow");
    ASSERT_NE(window.handle(), nullptr);
    ASSERT_TRUE(bring_to_front(window.handle()));

    const auto platform = std::make_unique<Win32ForegroundPlatform>();
    ASSERT_NE(platform, nullptr);
    EXPECT_EQ(platform->foreground_window(), std::optional(id_of(window.handle())));
    const auto own_pid = static_cast<ProcessId>(GetCurrentProcessId());
    EXPECT_EQ(platform->window_process_id(id_of(window.handle())), std::optional(own_pid));
    EXPECT_EQ(Win32ProcessPlatform().own_process_id(), own_pid);
    EXPECT_EQ(win32::process_executable_name(GetCurrentProcessId()),
              std::optional<std::wstring>(QUORVIA_TEST_EXE_NAME));
}

TEST(Win32ForegroundPlatformTest, gives_no_owner_for_a_destroyed_window) {
    OwnWindow window(L"QuorviaForegroundTestWindow");
    const HWND handle = window.handle();
    ASSERT_NE(handle, nullptr);
    window.destroy();

    Win32ForegroundPlatform platform;
    EXPECT_EQ(platform.window_process_id(id_of(handle)), std::nullopt);
    EXPECT_EQ(platform.window_process_id(WindowId{}), std::nullopt);
    EXPECT_EQ(platform.window_process_id(WindowId{id_of(handle).number, WindowId::Kind::report}),
              std::nullopt);
}

TEST(Win32ForegroundPlatformTest, a_dialog_names_the_window_that_owns_it) {
    OwnWindow application(L"QuorviaForegroundTestWindow");
    ASSERT_NE(application.handle(), nullptr);
    const HWND dialog =
        CreateWindowExW(0, L"QuorviaForegroundTestWindow", L"Dialogue", WS_POPUP | WS_VISIBLE, 60, 60, 100,
                        80, application.handle(), nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(dialog, nullptr);

    Win32ForegroundPlatform platform;
    EXPECT_EQ(platform.window_transient_owner(id_of(dialog)), std::optional(id_of(application.handle())));
    EXPECT_EQ(platform.window_transient_owner(id_of(application.handle())), std::nullopt);
    DestroyWindow(dialog);
}

// The system says when the foreground window changes: the platform passes it on while messages are
// handled, as Qt's event loop handles them. Wine 8 announces this only for windows of the process that
// asks (and by a focus event, not EVENT_SYSTEM_FOREGROUND), so two windows of the test take turns.
TEST(Win32ForegroundPlatformTest, a_change_of_the_foreground_window_is_noticed) {
    OwnWindow first(L"QuorviaForegroundTestWindow");
    OwnWindow second(L"QuorviaForegroundTestWindow");
    ASSERT_TRUE(bring_to_front(first.handle()));
    Win32ForegroundPlatform platform;
    int notices = 0;
    platform.watch_changes([&] { ++notices; });
    for (const HWND next : {second.handle(), first.handle()}) {
        pump_messages();
        const int before = notices;
        ASSERT_TRUE(bring_to_front(next));
        EXPECT_TRUE(wait_until([&] { return notices > before; }, std::chrono::seconds(10))) << notices;
    }
}

struct ShellWindow {
    const wchar_t* class_name;
    bool desktop; // the desktop's own: its sheet is shown
};

void PrintTo(const ShellWindow& window, std::ostream* out) {
    *out << (window.desktop ? "desktop " : "shell ") << win32::to_utf8(window.class_name);
}

class ShellWindowTest : public testing::TestWithParam<ShellWindow> {};

TEST_P(ShellWindowTest, leaves_out_the_task_bar_and_desktop) {
    OwnWindow window(GetParam().class_name);
    ASSERT_NE(window.handle(), nullptr);
    ASSERT_TRUE(bring_to_front(window.handle()));

    EXPECT_TRUE(win32::is_shell_window(window.handle()));
    EXPECT_EQ(win32::foreground_window(), std::nullopt);
    Win32ForegroundPlatform platform;
    const auto front = platform.foreground_window();
    EXPECT_EQ(front, std::nullopt);
    EXPECT_EQ(platform.desktop_in_front(front), GetParam().desktop);
}

INSTANTIATE_TEST_SUITE_P(ShellClasses, ShellWindowTest,
                         testing::Values(ShellWindow{L"Shell_TrayWnd", true},
                                         ShellWindow{L"Shell_SecondaryTrayWnd", true},
                                         ShellWindow{L"Progman", true}, ShellWindow{L"WorkerW", true},
                                         ShellWindow{L"__winex11_tray_icon", false},
                                         ShellWindow{L"__wine_x11_foreign_window", false}));

// An application's window in front is not the desktop.
TEST(Win32ForegroundPlatformTest, an_application_in_front_is_not_the_desktop) {
    OwnWindow window(L"QuorviaForegroundTestWindow");
    ASSERT_TRUE(bring_to_front(window.handle()));
    Win32ForegroundPlatform platform;
    const auto front = platform.foreground_window();
    ASSERT_EQ(front, std::optional(id_of(window.handle())));
    EXPECT_FALSE(platform.desktop_in_front(front));
}

// What a window says of itself: its class, and its title in UTF-8, read again as the program changes it (the
// frames of LibreOffice's modules share one class, and their titles end with the module's name).
TEST(Win32ForegroundPlatformTest, a_window_gives_its_class_and_title) {
    OwnWindow window(L"SALFRAME");
    ASSERT_NE(window.handle(), nullptr);
    ASSERT_TRUE(SetWindowTextW(window.handle(), L"Sans nom 1 \u2013 LibreOffice Writer"));
    Win32ForegroundPlatform platform;
    auto identity = platform.window_identity(id_of(window.handle()));
    EXPECT_EQ(identity.classes, std::vector<std::string>{"SALFRAME"});
    EXPECT_EQ(identity.title, "Sans nom 1 \xe2\x80\x93 LibreOffice Writer");
    ASSERT_TRUE(SetWindowTextW(window.handle(), L"b.ods \u2013 LibreOffice Calc"));
    EXPECT_EQ(platform.window_identity(id_of(window.handle())).title, "b.ods \xe2\x80\x93 LibreOffice Calc");
    EXPECT_EQ(platform.window_identity(WindowId{id_of(window.handle()).number, WindowId::Kind::report}),
              WindowIdentity{});
}

// Wine hands the front to the desktop window itself when no other window is there.
TEST(Win32ForegroundPlatformTest, the_desktop_window_is_the_shell) {
    EXPECT_TRUE(win32::is_shell_window(GetDesktopWindow()));
}

struct StartedProgram {
    const wchar_t* file_name;
    const char* reported_name;
};

void PrintTo(const StartedProgram& program, std::ostream* out) {
    *out << program.reported_name;
}

class StartedProgramTest : public testing::TestWithParam<StartedProgram> {};

TEST_P(StartedProgramTest, reports_the_executable_name_of_the_program_in_front) {
    ChildProcess program(beside_this_executable(GetParam().file_name));
    ASSERT_TRUE(program.started());
    HWND window = nullptr;
    ASSERT_TRUE(wait_until([&] { return (window = window_of(program.pid())) != nullptr; }));
    ASSERT_TRUE(bring_to_front(window));

    Win32ForegroundPlatform platform;
    const auto front = platform.foreground_window();
    ASSERT_EQ(front, std::optional(id_of(window)));
    const auto pid = platform.window_process_id(*front);
    ASSERT_EQ(pid, std::optional(static_cast<ProcessId>(program.pid())));
    EXPECT_EQ(Win32ProcessPlatform().process_executable_name(*pid),
              std::optional<std::string>(GetParam().reported_name));
}

INSTANTIATE_TEST_SUITE_P(Programs, StartedProgramTest,
                         testing::Values(StartedProgram{L"notepad.exe", "notepad.exe"},
                                         StartedProgram{L"\u00c9diteur.exe", "\xc3\x89"
                                                                             "diteur.exe"}));

// The search's hand-over: a frameless tool window of the program's own takes the keyboard from another
// program's window, which then gets it back.
TEST(Win32ForegroundPlatformTest,
     an_own_tool_window_takes_the_keyboard_and_another_programs_window_gets_it_back) {
    ChildProcess program(beside_this_executable(L"notepad.exe"));
    ASSERT_TRUE(program.started());
    HWND other = nullptr;
    ASSERT_TRUE(wait_until([&] { return (other = window_of(program.pid())) != nullptr; }));
    ASSERT_TRUE(bring_to_front(other));
    WNDCLASSW info{};
    info.lpfnWndProc = DefWindowProcW;
    info.hInstance = GetModuleHandleW(nullptr);
    info.lpszClassName = L"QuorviaOverlayStandIn";
    RegisterClassW(&info);
    HWND tool = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, info.lpszClassName, L"",
                                WS_POPUP, 700, 50, 200, 100, nullptr, nullptr, info.hInstance, nullptr);
    ASSERT_NE(tool, nullptr);
    ShowWindow(tool, SW_SHOWNOACTIVATE);
    pump_messages();
    ASSERT_EQ(GetForegroundWindow(), other);

    // Each hand-over is asked again until it holds: on a busy machine Wine may still be carrying out the
    // focus change of the step before, which then undoes the first request.
    Win32ForegroundPlatform platform;
    EXPECT_TRUE(platform.give_keyboard_to(id_of(tool)));
    EXPECT_TRUE(wait_until([&] {
        if (GetForegroundWindow() != tool) {
            platform.give_keyboard_to(id_of(tool));
        }
        return GetForegroundWindow() == tool && GetFocus() == tool;
    })) << "in front: "
        << (GetForegroundWindow() == other ? "the other program's window" : class_in_front()) << ", focus "
        << (GetFocus() == tool ? "on" : "not on") << " the tool window";
    EXPECT_TRUE(platform.give_keyboard_to(id_of(other)));
    EXPECT_TRUE(wait_until([&] {
        if (GetForegroundWindow() != other) {
            platform.give_keyboard_to(id_of(other));
        }
        return GetForegroundWindow() == other;
    })) << "in front: "
        << (GetForegroundWindow() == tool ? "the tool window" : class_in_front());
    EXPECT_TRUE(IsWindowVisible(tool)) << "the tool window stays on the screen";
    DestroyWindow(tool);
    EXPECT_FALSE(platform.give_keyboard_to(id_of(tool)));
}

TEST(Win32ForegroundPlatformTest, gives_no_name_for_a_process_that_has_exited) {
    ChildProcess program(beside_this_executable(L"notepad.exe"));
    ASSERT_TRUE(program.started());
    const DWORD pid = program.pid();
    Win32ProcessPlatform processes;
    ASSERT_EQ(processes.process_executable_name(pid), std::optional<std::string>("notepad.exe"));

    program.kill();
    EXPECT_EQ(processes.process_executable_name(pid), std::nullopt);
}

// What tells one run of a program from the next: the same for one process, another for a later one, nothing
// once it has ended.
TEST(Win32ForegroundPlatformTest, tells_runs_of_a_program_apart_by_their_start) {
    Win32ProcessPlatform processes;
    ChildProcess first(beside_this_executable(L"notepad.exe"));
    ASSERT_TRUE(first.started());
    const auto started = processes.process_start_time(first.pid());
    ASSERT_TRUE(started.has_value());
    EXPECT_EQ(processes.process_start_time(first.pid()), started);
    const DWORD first_pid = first.pid();
    first.kill();
    EXPECT_EQ(processes.process_start_time(first_pid), std::nullopt);
    ChildProcess second(beside_this_executable(L"notepad.exe"));
    ASSERT_TRUE(second.started());
    const auto later = processes.process_start_time(second.pid());
    ASSERT_TRUE(later.has_value());
    EXPECT_GT(*later, *started);
}

class InvalidProcessIdTest : public testing::TestWithParam<ProcessId> {};

TEST_P(InvalidProcessIdTest, gives_no_name) {
    Win32ProcessPlatform processes;
    EXPECT_EQ(processes.process_executable_name(GetParam()), std::nullopt);
    EXPECT_EQ(processes.process_start_time(GetParam()), std::nullopt);
}

// Windows hands out process ids in steps of four; the others cannot be 32-bit ids at all.
INSTANTIATE_TEST_SUITE_P(Ids, InvalidProcessIdTest,
                         testing::Values(0x7ffffff3, 0xfffffffd, -1, std::int64_t{1} << 40));

} // namespace
} // namespace quorvia
