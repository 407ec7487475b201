#pragma once

#include "core/modifier_watch.h"

#include <string>
#include <utility>

namespace quorvia {

// A keyboard that tests press: it tells the watcher what they say, as a route does.
class FakeModifierWatch : public ModifierWatch {
public:
    bool seen = true;
    std::string reason;  // why_not() while nothing is seen
    std::string partial; // why_not() while the keys of some programs only are seen

    bool sees_modifiers() const override { return seen; }
    std::string why_not() const override { return seen ? partial : reason; }
    void watch(std::function<void(const ModifierEvent&)> event) override { _event = std::move(event); }

    bool watched() const { return static_cast<bool>(_event); }
    // The modifiers held from now on (empty: all released).
    void hold(ModifierSet held) { _tell({ModifierEvent::Kind::modifiers_changed, held}); }
    void release() { hold({}); }
    // Another key goes down while `held` are held.
    void press_other_key(ModifierSet held) { _tell({ModifierEvent::Kind::other_key_pressed, held}); }
    // The route starts or stops seeing the keys, and says so with the modifiers held then.
    void become_seen(bool now_seen, ModifierSet held = {}) {
        seen = now_seen;
        hold(held);
    }

private:
    void _tell(const ModifierEvent& event) {
        if (_event) {
            _event(event);
        }
    }

    std::function<void(const ModifierEvent&)> _event;
};

} // namespace quorvia
