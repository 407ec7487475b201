#include "platform/wayland/sway_ipc/sway_modifier_watch.h"

#include "core/json_document.h"
#include "platform/wayland/sway_ipc/sway_modifier_bars.h"

namespace quorvia {

namespace {

// Events are a few dozen bytes at each press and release of a modifier, and a bar's whole configuration
// for each bar when sway reloads; answers are the list of bars.
constexpr StreamLimits limits{64 * 1024, SwayModifierWatch::max_payload + 14, 1u << 20, 4 * 1024};

ModifierSet without(ModifierSet set, ModifierKey key) {
    return ModifierSet::from_bits(set.bits() & ~ModifierSet(key).bits());
}

bool subscribed(std::string_view payload) {
    const auto answer = parse_json_document(payload);
    return answer && json_true(*answer, "success");
}

} // namespace

SwayModifierWatch::SwayModifierWatch(std::string socket_path, std::filesystem::path bars_file)
    : _path(std::move(socket_path)), _bars_file(std::move(bars_file)),
      _socket(
          limits, [this](std::uint32_t type, std::string_view payload) { return _on_message(type, payload); },
          [this](StreamEnd) { _drop(); }),
      _reconnect([this] { _connect(); }), _bar_ids([this] { return _send_bar_question(); }) {
    _answer_clock.setSingleShot(true);
    _answer_clock.setInterval(answer_timeout_ms);
    QObject::connect(&_answer_clock, &QTimer::timeout, [this] { _drop(); });
    _connect();
}

bool SwayModifierWatch::sees_modifiers() const {
    return _subscribed && !_bars.empty();
}

std::string SwayModifierWatch::why_not() const {
    if (sees_modifiers()) {
        return {};
    }
    if (!_subscribed) {
        return "sway ne répond pas sur « " + _path + " » (SWAYSOCK) : Quorvia ne voit pas les touches de "
                                                     "modification.";
    }
    return "Pour que Quorvia voie les touches de modification sous sway, ajoutez la ligne « include " +
           _bars_file.string() + " » à la configuration de sway, puis rechargez-la.";
}

void SwayModifierWatch::watch(std::function<void(const ModifierEvent&)> event) {
    _changes.set_watcher(std::move(event));
}

void SwayModifierWatch::_connect() {
    _subscribe_asked = _subscribed = false;
    _bar_ids.forget();
    if (!_socket.connect_to(_path) ||
        !_socket.send(I3IpcSocket::subscribe, R"(["bar_state_update","barconfig_update"])")) {
        _drop();
        return;
    }
    _subscribe_asked = true;
    _bar_ids.ask();
    _watch_answers();
}

void SwayModifierWatch::_drop() {
    _socket.close();
    _answer_clock.stop();
    _subscribe_asked = _subscribed = false;
    _bar_ids.forget();
    _bars = _held = {};
    _reconnect.connection_dropped();
    _publish();
}

void SwayModifierWatch::_watch_answers() {
    if (_subscribe_asked || _bar_ids.waiting()) {
        _answer_clock.start();
    } else {
        _answer_clock.stop();
    }
}

bool SwayModifierWatch::_send_bar_question() {
    if (!_socket.connected()) {
        return false;
    }
    if (!_socket.send(I3IpcSocket::get_bar_config)) {
        _drop();
        return false;
    }
    return true;
}

bool SwayModifierWatch::_on_message(std::uint32_t type, std::string_view payload) {
    switch (type) {
    case I3IpcSocket::subscribe:
        if (!_subscribe_asked || !subscribed(payload)) {
            return false;
        }
        _subscribe_asked = false;
        _subscribed = true;
        _reconnect.connection_answered();
        _watch_answers();
        _publish();
        return true;
    case I3IpcSocket::get_bar_config:
        return _take_bar_ids(payload);
    case I3IpcSocket::bar_state_update_event:
        return _take_state(payload);
    case I3IpcSocket::barconfig_update_event:
        // A reload may have brought the program's bars or taken them away.
        if (!_subscribed) {
            return false;
        }
        _bar_ids.changed();
        _bar_ids.ask();
        _watch_answers();
        return true;
    default:
        // Nothing else was asked, nor subscribed to.
        return false;
    }
}

bool SwayModifierWatch::_take_bar_ids(std::string_view payload) {
    if (!_bar_ids.waiting()) {
        return false;
    }
    const auto ids = sway_modifier_bars::parse_bar_ids(payload);
    if (!ids) {
        return false;
    }
    if (_bar_ids.answered()) {
        ModifierSet bars;
        for (const auto& id : *ids) {
            if (const auto key = sway_modifier_bars::modifier_of(id)) {
                bars |= *key;
            }
        }
        _bars = bars;
        _held = ModifierSet::from_bits(_held.bits() & _bars.bits());
    }
    _watch_answers();
    _publish();
    return true;
}

bool SwayModifierWatch::_take_state(std::string_view payload) {
    if (!_subscribed) {
        return false;
    }
    const auto update = sway_modifier_bars::parse_state_update(payload);
    if (!update) {
        return false;
    }
    // The user's own bars in hide mode send these events too.
    if (const auto key = sway_modifier_bars::modifier_of(update->id)) {
        // A bar that sends its events exists, also one that a reload brought before its list came.
        _bars |= *key;
        _held = update->visible_by_modifier ? _held | *key : without(_held, *key);
        _publish();
    }
    return true;
}

void SwayModifierWatch::_publish() {
    _changes.publish(sees_modifiers(), _held);
}

} // namespace quorvia
