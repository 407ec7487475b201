#pragma once

#include "core/modifier_watch.h"

#include <functional>
#include <utility>

namespace quorvia {

// What a compositor's route tells its watcher: the held modifiers, each time they or whether the route sees
// them change, and never twice the same.
class ModifierChanges {
public:
    void set_watcher(std::function<void(const ModifierEvent&)> event) { _event = std::move(event); }
    bool watched() const { return static_cast<bool>(_event); }

    void publish(bool sees, ModifierSet held) {
        if (sees == _sees && held == _held) {
            return;
        }
        _sees = sees;
        _held = held;
        if (_event) {
            _event(ModifierEvent{ModifierEvent::Kind::modifiers_changed, held});
        }
    }

private:
    bool _sees = false;
    ModifierSet _held;
    std::function<void(const ModifierEvent&)> _event;
};

} // namespace quorvia
