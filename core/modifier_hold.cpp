#include "core/modifier_hold.h"

#include <utility>

namespace quorvia {

ModifierHold::ModifierHold(DelayTimer& timer, std::function<void(ModifierSet)> changed,
                           std::chrono::milliseconds delay)
    : _timer(timer), _changed(std::move(changed)), _delay(delay) {}

ModifierHold::~ModifierHold() {
    _timer.stop();
}

void ModifierHold::take(const ModifierEvent& event) {
    if (event.kind == ModifierEvent::Kind::other_key_pressed) {
        // A shortcut being typed: the wait ends without counting. A list already narrowed stays as it is,
        // so that the user can read on while using one of its shortcuts.
        _timer.stop();
        return;
    }
    if (event.held == _down) {
        return;
    }
    _down = event.held;
    if (_down.empty()) {
        _timer.stop();
        if (!_held.empty()) {
            _held = {};
            _changed(_held);
        }
    } else if (!_held.empty()) {
        _held = _down;
        _changed(_held);
    } else {
        // Each new modifier of a shortcut (Ctrl, then Maj, then Z) starts the wait again.
        _timer.start(_delay, [this] { _count(); });
    }
}

void ModifierHold::_count() {
    _held = _down;
    _changed(_held);
}

} // namespace quorvia
