#pragma once

#include "core/menu_reader.h"
#include "core/process_platform.h"
#include "core/shortcut_sheet.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>

namespace quorvia {

// The sheets read from applications' menus, one reading per run of an application (its process id and
// start time), kept in memory only. An application that answered nothing or only part of its menus is
// asked again once `ask_again_after` has passed, when it comes back to the front.
class MenuSheets {
public:
    using Entry = std::shared_ptr<const ShortcutSheet>;
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    static constexpr std::chrono::seconds ask_again_after{60};
    // The runs remembered, those asked last.
    static constexpr std::size_t kept_runs = 32;

    MenuSheets(MenuReader& reader, ProcessPlatform& processes, Clock clock = std::chrono::steady_clock::now);
    ~MenuSheets();
    MenuSheets(const MenuSheets&) = delete;
    MenuSheets& operator=(const MenuSheets&) = delete;

    // The sheet read from this process's menus (null while none), asking the reader when this run was never
    // asked or may now answer more.
    Entry sheet_for(ProcessId pid);
    // Called when a reading for `pid` arrives; the caller then asks sheet_for again.
    void on_read(std::function<void(ProcessId)> read);

private:
    struct Run {
        ProcessId pid = 0;
        std::uint64_t start = 0;
        Entry sheet;
        bool asking = false;
        bool complete = false;
        std::chrono::steady_clock::time_point asked;
    };

    void _ask(Run& run);

    MenuReader& _reader;
    ProcessPlatform& _processes;
    Clock _clock;
    std::function<void(ProcessId)> _read;
    std::list<Run> _runs; // the last asked first
    // Readings that arrive after the end find it gone.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

} // namespace quorvia
