#pragma once

#include "core/modifier_watch.h"

#include <string>
#include <utility>

namespace quorvia {

// A desktop where no route sees the modifier keys: nothing is ever held.
class NullModifierWatch final : public ModifierWatch {
public:
    explicit NullModifierWatch(std::string why_not) : _why_not(std::move(why_not)) {}

    bool sees_modifiers() const override { return false; }
    std::string why_not() const override { return _why_not; }
    void watch(std::function<void(const ModifierEvent&)>) override {}

private:
    std::string _why_not;
};

} // namespace quorvia
