#include "platform/win32/win32_menu_reader.h"

#include "platform/win32/win32_menus.h"
#include "platform/win32/win32_process.h"
#include "platform/win32/win32_text.h"
#include "platform/win32/win32_uia_menus.h"

#include <chrono>
#include <thread>

namespace quorvia {
namespace {

// Items read from one application: some twenty times a large classic menu bar.
constexpr std::size_t max_items = 5000;

// A classic window's title names the document, then the application: "Sans titre - Bloc-notes".
QString application_name(const std::wstring& title) {
    const QString text = QString::fromStdString(win32::to_utf8(title));
    const qsizetype dash = text.lastIndexOf(QStringLiteral(" - "));
    return dash < 0 ? text : text.mid(dash + 3);
}

// The longest one application may take to answer UI Automation.
constexpr std::chrono::seconds uia_limit{2};

// The classic menu bar, else what UI Automation gives of the window's menu bar (the menus of WPF, WinUI
// and other toolkits that draw their own). Not under Wine: there UI Automation's first step down into a
// Qt program blocks that program for good.
std::optional<win32::MenuBar> menu_bar_of(DWORD pid, std::wstring& title) {
    auto bar = win32::read_process_menu_bar(pid, max_items, title);
    if ((bar && !bar->menus.empty()) || win32::running_under_wine()) {
        return bar;
    }
    const HWND window = win32::process_window(pid, title);
    return window != nullptr ? win32::read_uia_menu_bar(window, max_items, uia_limit) : std::nullopt;
}

std::optional<MenuSheet> menus_of(ProcessId pid) {
    std::wstring title;
    const auto bar = menu_bar_of(static_cast<DWORD>(pid), title);
    if (!bar) {
        return std::nullopt;
    }
    MenuSheet sheet;
    sheet.app_name = application_name(title);
    sheet.partial = bar->partial;
    for (const auto& menu : bar->menus) {
        Menu& shown = sheet.menus.emplace_back();
        shown.name = QString::fromStdString(menu.name);
        for (const auto& item : menu.items) {
            shown.items.push_back(
                {QString::fromStdString(item.label), QString::fromStdString(item.accelerator)});
        }
    }
    return sheet;
}

} // namespace

void Win32MenuReader::read_menus(ProcessId pid, Done done) {
    std::thread([pid, done = std::move(done), poster = _answers.poster()]() mutable {
        auto menus = menus_of(pid);
        poster.post([done = std::move(done), menus = std::move(menus)]() mutable { done(std::move(menus)); });
    }).detach();
}

} // namespace quorvia
