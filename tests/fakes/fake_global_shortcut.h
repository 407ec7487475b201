#pragma once

#include "core/global_shortcut.h"

#include <optional>
#include <utility>

namespace quorvia {

// A global shortcut that binds what it is told to, answers as the test says, and is pressed by the test.
class FakeGlobalShortcut final : public GlobalShortcut {
public:
    std::string why_not() const override { return refusal; }
    void bind(const KeyCombination& keys, std::function<void(ShortcutBinding)> done) override {
        bound.reset();
        if (answer == ShortcutBinding::bound) {
            bound = keys;
        }
        done(answer);
    }
    void unbind() override { bound.reset(); }
    void watch_presses(std::function<void()> pressed) override { _pressed = std::move(pressed); }

    void press() {
        if (bound && _pressed) {
            _pressed();
        }
    }

    std::string refusal;
    ShortcutBinding answer = ShortcutBinding::bound;
    std::optional<KeyCombination> bound;

private:
    std::function<void()> _pressed;
};

} // namespace quorvia
