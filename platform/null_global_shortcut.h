#pragma once

#include "core/global_shortcut.h"

#include <string>
#include <utility>

namespace quorvia {

// The route of a desktop that lets no program bind a global shortcut: nothing is bound, and `why` says so.
class NullGlobalShortcut final : public GlobalShortcut {
public:
    explicit NullGlobalShortcut(std::string why) : _why(std::move(why)) {}

    std::string why_not() const override { return _why; }
    void bind(const KeyCombination&, std::function<void(ShortcutBinding)> done) override {
        if (done) {
            done(ShortcutBinding::unavailable);
        }
    }
    void unbind() override {}
    void watch_presses(std::function<void()>) override {}

private:
    std::string _why;
};

} // namespace quorvia
