#pragma once

#include "core/process_platform.h"

#include <QMetaType>

#include <string>
#include <vector>

namespace quorvia {

// The application in front, by every name it can be known under, most specific first: its executable's
// name, then that of the application whose dialog it is, then the names the window system gives it.
// Names are in the system's own bytes.
struct ForegroundApp {
    std::vector<std::string> names;
    // The process that owns the window in front (0: not known), whose menus can be read when no file knows
    // any of the names.
    ProcessId pid = 0;

    bool operator==(const ForegroundApp&) const = default;
};

} // namespace quorvia

Q_DECLARE_METATYPE(quorvia::ForegroundApp)
