#pragma once

#include "core/global_shortcut.h"

#include <string>
#include <utility>

namespace quorvia {

// A desktop where no program can bind a global shortcut: nothing is bound, and why_not says what to do
// instead.
class NullGlobalShortcut final : public GlobalShortcut {
public:
    explicit NullGlobalShortcut(std::string why_not) : _why_not(std::move(why_not)) {}

    std::string why_not() const override { return _why_not; }
    void bind(const KeyCombination&, std::function<void(ShortcutBinding)> done) override {
        if (done) {
            done(ShortcutBinding::unavailable);
        }
    }
    void unbind() override {}
    void watch_presses(std::function<void()>) override {}

private:
    std::string _why_not;
};

} // namespace quorvia
