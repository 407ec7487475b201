#pragma once

#include "core/menu_reader.h"

#include <QObject>

namespace quorvia {

// The classic menu bars of Windows applications (the text after each item's tab is its accelerator).
class Win32MenuReader final : public MenuReader {
public:
    void read_menus(ProcessId pid, Done done) override;

private:
    // Answers go through the event loop, as a reading that asked another process would.
    QObject _context;
};

} // namespace quorvia
