#include "core/menu_sheets.h"

#include <algorithm>

namespace quorvia {

MenuSheets::MenuSheets(MenuReader& reader, ProcessPlatform& processes, Clock clock)
    : _reader(reader), _processes(processes), _clock(std::move(clock)) {}

MenuSheets::~MenuSheets() {
    *_alive = false;
}

void MenuSheets::on_read(std::function<void(ProcessId)> read) {
    _read = std::move(read);
}

MenuSheets::Entry MenuSheets::sheet_for(ProcessId pid) {
    if (pid <= 0) {
        return nullptr;
    }
    const std::uint64_t start = _processes.process_start_time(pid).value_or(0);
    auto run = std::find_if(_runs.begin(), _runs.end(),
                            [&](const Run& known) { return known.pid == pid && known.start == start; });
    if (run == _runs.end()) {
        _runs.push_front({pid, start, nullptr, false, false, {}});
        if (_runs.size() > kept_runs) {
            _runs.pop_back();
        }
        run = _runs.begin();
        _ask(*run);
    } else {
        _runs.splice(_runs.begin(), _runs, run);
        if (!run->asking && !run->complete && _clock() - run->asked >= ask_again_after) {
            _ask(*run);
        }
    }
    return run->sheet;
}

void MenuSheets::_ask(Run& run) {
    run.asking = true;
    run.asked = _clock();
    const ProcessId pid = run.pid;
    const std::uint64_t start = run.start;
    _reader.read_menus(
        pid, [this, alive = std::weak_ptr<bool>(_alive), pid, start](std::optional<MenuSheet> menus) {
            const auto still = alive.lock();
            if (!still || !*still) {
                return;
            }
            const auto run = std::find_if(_runs.begin(), _runs.end(), [&](const Run& known) {
                return known.pid == pid && known.start == start;
            });
            if (run == _runs.end()) {
                return;
            }
            run->asking = false;
            run->complete = menus && !menus->partial;
            if (menus) {
                if (auto sheet = sheet_from_menus(*menus)) {
                    run->sheet = std::make_shared<const ShortcutSheet>(std::move(*sheet));
                }
            }
            if (_read) {
                _read(pid);
            }
        });
}

} // namespace quorvia
