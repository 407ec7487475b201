#pragma once

#include "platform/win32/win32_api.h"
#include "platform/win32/win32_menus.h"

#include <chrono>
#include <cstddef>
#include <optional>

namespace quorvia::win32 {

// The menu bar a window shows through UI Automation (control type MenuBar): one menu per top-level item,
// each item its Name and AcceleratorKey, submenus followed a few levels down. The other process is asked
// from a thread of the reader's own, with COM initialised there; at `limit` the read gives up, keeps what it
// has (partial) and leaves that thread to end when the other process answers or goes. Cut at `max_items`
// too (partial). Nothing when the window has no such menu bar or UI Automation cannot be loaded; the
// libraries it needs are loaded at the first call. Called on a thread of its own, as it may wait up to
// `limit`.
std::optional<MenuBar> read_uia_menu_bar(HWND window, std::size_t max_items, std::chrono::milliseconds limit);

} // namespace quorvia::win32
