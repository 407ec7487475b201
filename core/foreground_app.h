#pragma once

#include "core/foreground_platform.h"
#include "core/process_platform.h"

#include <QMetaType>

#include <string>
#include <utility>
#include <vector>

namespace quorvia {

// The application in front, by every name it can be known under, most specific first: its executable's
// name, then that of the application whose dialog it is, then the names the window system gives it.
// Names are in the system's own bytes. `window` is what the window in front says of itself (a dialog:
// what the window it belongs to says), for the shortcut files of one module of a program; `desktop` says
// that the desktop itself is in front (then names may be empty).
struct ForegroundApp {
    ForegroundApp() = default;
    ForegroundApp(std::vector<std::string> app_names, WindowIdentity identity = {}, bool is_desktop = false)
        : names(std::move(app_names)), window(std::move(identity)), desktop(is_desktop) {}

    std::vector<std::string> names;
    WindowIdentity window;
    bool desktop = false;
    // The process that owns the window in front (0: not known), whose menus can be read when no file knows
    // any of the names.
    ProcessId pid = 0;

    bool operator==(const ForegroundApp&) const = default;
};

} // namespace quorvia

Q_DECLARE_METATYPE(quorvia::ForegroundApp)
