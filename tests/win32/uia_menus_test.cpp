#include "child_process.h"
#include "menu_lines.h"
#include "message_wait.h"
#include "platform/win32/win32_uia_menus.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace quorvia {
namespace {

using namespace std::chrono_literals;
using win32_test::beside_this_executable;
using win32_test::ChildProcess;
using win32_test::menu_lines;
using win32_test::wait_until;
using win32_test::window_of;

// The read, on a thread of its own as the program makes it; nothing outer when it has not come back at
// the test's own limit, which only ends a broken run.
std::optional<std::optional<win32::MenuBar>> read_from_own_thread(HWND window, std::size_t max_items,
                                                                  std::chrono::milliseconds limit) {
    auto result = std::make_shared<std::promise<std::optional<win32::MenuBar>>>();
    auto future = result->get_future();
    std::thread([=] { result->set_value(win32::read_uia_menu_bar(window, max_items, limit)); }).detach();
    if (future.wait_for(limit + 60s) != std::future_status::ready) {
        return std::nullopt;
    }
    return future.get();
}

const std::vector<std::string> whole_bar{"menu Fichier",
                                         "Nouveau | Ctrl+N",
                                         "Enregistrer sous... | Ctrl+Maj+S",
                                         "1 notes-du-mardi.txt | ",
                                         "En PDF | Ctrl+Alt+P",
                                         "menu \xC3\x89"
                                         "dition",
                                         "Supprimer | Suppr"};

struct Case {
    const char* name;
    const wchar_t* program;
    const wchar_t* mode;
    std::size_t max_items;
    std::chrono::milliseconds limit;
    bool found;
    bool partial;
    std::size_t lines; // how many of whole_bar's first lines come back
};

constexpr const wchar_t* helper = L"uia_menus_helper.exe";

std::ostream& operator<<(std::ostream& out, const Case& read) {
    return out << read.name;
}

class UiaMenuBar : public testing::TestWithParam<Case> {};

TEST_P(UiaMenuBar, ReadFromAnotherProcess) {
    const Case& read = GetParam();
    ChildProcess program(beside_this_executable(read.program), read.mode);
    ASSERT_TRUE(program.started());
    HWND window = nullptr;
    ASSERT_TRUE(wait_until([&] { return (window = window_of(program.pid())) != nullptr; }));

    const auto answer = read_from_own_thread(window, read.max_items, read.limit);
    ASSERT_TRUE(answer.has_value()) << "the read did not come back";
    ASSERT_EQ(answer->has_value(), read.found);
    if (read.found) {
        EXPECT_EQ((*answer)->partial, read.partial);
        EXPECT_EQ(menu_lines(**answer),
                  std::vector<std::string>(whole_bar.begin(), whole_bar.begin() + read.lines));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UiaMenuBar,
    testing::Values(
        // The system menu in the title bar is passed over; a separator is left out, an item without an
        // accelerator kept, a submenu's items and those behind a menu element read in their place.
        Case{"EveryMenuAndItem", helper, L"menus", 100, 20s, true, false, whole_bar.size()},
        Case{"CutAtTheLimitOfItems", helper, L"menus", 3, 20s, true, true, 4},
        // Its limit leaves the first menu time to be read on a busy machine: the stall itself never ends.
        Case{"StallingInTheSecondMenuKeepsTheFirst", helper, L"stalls-in-second-menu", 100, 10s, true, true,
             6},
        Case{"NeverAnsweringGivesNothing", helper, L"never-answers", 100, 1s, false, false, 0},
        Case{"NothingWithoutAMenuBar", helper, L"no-menu-bar", 100, 20s, false, false, 0},
        Case{"NothingFromAWindowWithoutProvider", L"notepad.exe", L"", 100, 20s, false, false, 0}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

} // namespace
} // namespace quorvia
