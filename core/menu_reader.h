#pragma once

#include "core/menu_sheet.h"
#include "core/process_platform.h"

#include <functional>
#include <optional>

namespace quorvia {

// Reads what another application's menus say about its keys, as its toolkit tells it to assistive
// technologies. One implementation per way of asking (AT-SPI on Linux, the Win32 menus on Windows).
class MenuReader {
public:
    using Done = std::function<void(std::optional<MenuSheet>)>;

    MenuReader() = default;
    MenuReader(const MenuReader&) = delete;
    MenuReader& operator=(const MenuReader&) = delete;
    virtual ~MenuReader() = default;

    // Asks for the menus of the application whose process is `pid`, without waiting: `done` is called once,
    // later, on the user-interface thread, with what was read within the reader's limits of time and size
    // (partial when cut short) or nothing. Never called once the reader is gone.
    virtual void read_menus(ProcessId pid, Done done) = 0;
    // Whether the session asks applications to tell assistive technologies what they show (some toolkits,
    // Qt's, tell their menus only then): `answer` later, in the event loop.
    virtual void ask_accessibility(std::function<void(bool on)> answer) { answer(true); }
    // Asks the session to turn it on until it ends; `done` later, with whether it was.
    virtual void turn_accessibility_on(std::function<void(bool turned_on)> done) { done(false); }
};

} // namespace quorvia
