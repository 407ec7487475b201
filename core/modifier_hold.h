#pragma once

#include "core/delay_timer.h"
#include "core/modifier_watch.h"

#include <chrono>
#include <functional>

namespace quorvia {

// Tells a hold of modifier keys meant to see their shortcuts from the modifiers of a shortcut typed in
// passing: modifiers count as held once they have stayed the same, with no other key pressed, for `delay`.
// From then on every change of them counts at once, until all are released.
class ModifierHold {
public:
    // How long the modifiers must stay the same before they count (bench/README.md has the figures).
    static constexpr std::chrono::milliseconds default_delay{250};

    // `changed` is called with the modifiers that count as held now each time they change; empty when
    // none is held any more.
    ModifierHold(DelayTimer& timer, std::function<void(ModifierSet)> changed,
                 std::chrono::milliseconds delay = default_delay);
    ModifierHold(const ModifierHold&) = delete;
    ModifierHold& operator=(const ModifierHold&) = delete;
    ~ModifierHold();

    // What the route saw.
    void take(const ModifierEvent& event);

    // The modifiers that count as held now; empty when none does.
    ModifierSet held() const { return _held; }

private:
    void _count();

    DelayTimer& _timer;
    std::function<void(ModifierSet)> _changed;
    std::chrono::milliseconds _delay;
    // The modifiers down now, as the route last said.
    ModifierSet _down;
    ModifierSet _held;
};

} // namespace quorvia
