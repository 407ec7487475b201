#include "platform/win32/win32_uia_menus.h"

#include "platform/win32/win32_text.h"
#include "platform/win32/win32_uia_client.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace quorvia::win32 {
namespace {

// How deep submenus are followed, as for classic menus, and how far under the window the menu bar is
// looked for (applications put it right under their window or one container down).
constexpr int max_depth = 4;
constexpr int max_bar_depth = 3;

// What the reading thread has read so far, shared with the caller, who may stop waiting for it. Each step
// returns false when the read is to stop: the caller gave up, or a limit is reached (then partial).
class Reading {
public:
    explicit Reading(std::size_t max_items) : _max_items(max_items), _max_visits(2 * max_items + 64) {}

    // Every element looked at counts, so that a tree of many elements that are not items is cut too.
    bool visit() {
        std::lock_guard lock(_mutex);
        return !_abandoned && _within(++_visits <= _max_visits);
    }
    bool start_bar() {
        std::lock_guard lock(_mutex);
        if (!_abandoned) {
            _bar.emplace();
        }
        return !_abandoned;
    }
    bool start_menu(std::string name) {
        std::lock_guard lock(_mutex);
        if (!_abandoned) {
            _bar->menus.push_back(MenuBarMenu{std::move(name), {}});
        }
        return !_abandoned;
    }
    bool add_item(MenuBarItem item) {
        std::lock_guard lock(_mutex);
        if (_abandoned || !_within(_items < _max_items)) {
            return false;
        }
        ++_items;
        _bar->menus.back().items.push_back(std::move(item));
        return true;
    }
    void finish() {
        {
            std::lock_guard lock(_mutex);
            _finished = true;
        }
        _finished_changed.notify_all();
    }

    // What was read when the reading thread ends or at the limit, whichever comes first.
    std::optional<MenuBar> wait(std::chrono::milliseconds limit) {
        std::unique_lock lock(_mutex);
        if (!_finished_changed.wait_for(lock, limit, [this] { return _finished; })) {
            _abandoned = true;
            _within(false);
        }
        return std::move(_bar);
    }

private:
    bool _within(bool within) {
        if (!within && _bar) {
            _bar->partial = true;
        }
        return within;
    }

    std::mutex _mutex;
    std::condition_variable _finished_changed;
    std::optional<MenuBar> _bar;
    const std::size_t _max_items;
    const std::size_t _max_visits;
    std::size_t _items = 0;
    std::size_t _visits = 0;
    bool _finished = false;
    bool _abandoned = false;
};

long control_type(const UiaElement& element) {
    return element.number(uia_control_type_property);
}

// The first menu bar under the window, nearest levels first. The title bar's menu bar is the system menu,
// the same in every window, so the title bar is passed over.
std::optional<UiaElement> find_menu_bar(UiaElement window, Reading& reading) {
    std::vector<UiaElement> level;
    level.push_back(std::move(window));
    for (int depth = 0; depth < max_bar_depth && !level.empty(); ++depth) {
        std::vector<UiaElement> next;
        for (const auto& parent : level) {
            for (auto child = parent.first_child(); child;) {
                if (!reading.visit()) {
                    return std::nullopt;
                }
                auto sibling = child->next_sibling();
                const long type = control_type(*child);
                if (type == uia_menu_bar_control_type) {
                    return child;
                }
                if (type != uia_title_bar_control_type) {
                    next.push_back(std::move(*child));
                }
                child = std::move(sibling);
            }
        }
        level = std::move(next);
    }
    return std::nullopt;
}

// The items from `child` on and their siblings, a submenu's items in its place; false when the read is to
// stop.
bool read_items(std::optional<UiaElement> child, int depth, Reading& reading) {
    for (; child; child = child->next_sibling()) {
        if (!reading.visit()) {
            return false;
        }
        const long type = control_type(*child);
        // A menu element may stand between an item and the items it opens.
        const bool container = type == uia_menu_control_type;
        if (type != uia_menu_item_control_type && !container) {
            continue;
        }
        auto first = child->first_child();
        if (first || container) {
            if (depth < max_depth && !read_items(std::move(first), depth + 1, reading)) {
                return false;
            }
            continue;
        }
        MenuBarItem item{to_utf8(child->text(uia_name_property)),
                         to_utf8(child->text(uia_accelerator_key_property))};
        if (!reading.add_item(std::move(item))) {
            return false;
        }
    }
    return true;
}

void read_menus(const UiaElement& bar, Reading& reading) {
    for (auto menu = bar.first_child(); menu; menu = menu->next_sibling()) {
        if (!reading.visit()) {
            return;
        }
        if (control_type(*menu) != uia_menu_item_control_type) {
            continue;
        }
        if (!reading.start_menu(to_utf8(menu->text(uia_name_property))) ||
            !read_items(menu->first_child(), 1, reading)) {
            return;
        }
    }
}

void read_on_own_thread(HWND window, const std::shared_ptr<Reading>& reading) {
    {
        const UiaThreadScope scope;
        if (scope.ready()) {
            if (auto root = UiaElement::of_window(window)) {
                const auto bar = find_menu_bar(std::move(*root), *reading);
                if (bar && reading->start_bar()) {
                    read_menus(*bar, *reading);
                }
            }
        }
    }
    reading->finish();
}

} // namespace

std::optional<MenuBar> read_uia_menu_bar(HWND window, std::size_t max_items,
                                         std::chrono::milliseconds limit) {
    auto reading = std::make_shared<Reading>(max_items);
    try {
        std::thread(read_on_own_thread, window, reading).detach();
    } catch (const std::system_error&) {
        return std::nullopt;
    }
    return reading->wait(limit);
}

} // namespace quorvia::win32
