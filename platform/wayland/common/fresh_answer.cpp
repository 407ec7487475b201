#include "platform/wayland/common/fresh_answer.h"

namespace quorvia {

FreshAnswer::FreshAnswer(std::function<bool()> send) : _send(std::move(send)) {}

void FreshAnswer::ask() {
    if (_waiting) {
        _stale = true;
        return;
    }
    _stale = false;
    _waiting = _send();
}

void FreshAnswer::changed() {
    if (_waiting) {
        _stale = true;
    }
}

bool FreshAnswer::answered() {
    _waiting = false;
    if (!_stale) {
        return true;
    }
    ask();
    return false;
}

void FreshAnswer::forget() {
    _waiting = false;
    _stale = false;
}

} // namespace quorvia
