#include "platform/x11/x11_modifier_watch.h"

#include <QSocketNotifier>

#include <xcb/xcb.h>
#include <xcb/xcbext.h>
// The C header names a member "explicit", which C++ reserves: it is read under another name here.
#define explicit xkb_explicit
#include <xcb/xkb.h>
#undef explicit

#include <cstdlib>

namespace quorvia {
namespace {

ModifierSet modifiers_of(std::uint8_t x11_modifiers) {
    ModifierSet held;
    if (x11_modifiers & XCB_MOD_MASK_CONTROL) {
        held |= ModifierKey::ctrl;
    }
    if (x11_modifiers & XCB_MOD_MASK_SHIFT) {
        held |= ModifierKey::maj;
    }
    if (x11_modifiers & XCB_MOD_MASK_1) {
        held |= ModifierKey::alt;
    }
    if (x11_modifiers & XCB_MOD_MASK_4) {
        held |= ModifierKey::win;
    }
    return held;
}

} // namespace

X11ModifierWatch::X11ModifierWatch(const std::string& display_name) {
    _connection = xcb_connect(display_name.empty() ? nullptr : display_name.c_str(), nullptr);
    if (xcb_connection_has_error(_connection)) {
        xcb_disconnect(_connection);
        _connection = nullptr;
        _why_not = "le serveur X ne répond pas";
        return;
    }
    const xcb_query_extension_reply_t* xkb = xcb_get_extension_data(_connection, &xcb_xkb_id);
    if (!xkb || !xkb->present) {
        _why_not = "le serveur X n'offre pas l'extension du clavier (XKEYBOARD)";
        return;
    }
    _xkb_major_opcode = xkb->major_opcode;
    _xkb_first_event = xkb->first_event;
    // Sent together: the server takes them in order, and the answers are read as they come.
    _use_extension =
        xcb_xkb_use_extension(_connection, XCB_XKB_MAJOR_VERSION, XCB_XKB_MINOR_VERSION).sequence;
    xcb_xkb_select_events_details_t details{};
    details.affectState = XCB_XKB_STATE_PART_MODIFIER_BASE;
    details.stateDetails = XCB_XKB_STATE_PART_MODIFIER_BASE;
    xcb_xkb_select_events_aux(_connection, XCB_XKB_ID_USE_CORE_KBD, XCB_XKB_EVENT_TYPE_STATE_NOTIFY, 0, 0, 0,
                              0, &details);
    _first_state = xcb_xkb_get_state(_connection, XCB_XKB_ID_USE_CORE_KBD).sequence;
    xcb_flush(_connection);
}

X11ModifierWatch::~X11ModifierWatch() {
    _notifier.reset();
    if (_connection) {
        xcb_disconnect(_connection);
    }
}

bool X11ModifierWatch::sees_modifiers() const {
    return _connection && _why_not.empty();
}

std::string X11ModifierWatch::why_not() const {
    return _why_not;
}

void X11ModifierWatch::watch(std::function<void(const ModifierEvent&)> event) {
    _event = std::move(event);
    if (!sees_modifiers() || _notifier) {
        return;
    }
    _notifier =
        std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(_connection), QSocketNotifier::Read);
    QObject::connect(_notifier.get(), &QSocketNotifier::activated, [this] { _on_readable(); });
    // What came before the notifier was made may already be in libxcb's queue.
    _on_readable();
}

void X11ModifierWatch::_on_readable() {
    // libxcb reads all the socket holds whenever it is asked for a reply or for an event, and keeps the rest
    // in its queues, which the socket then no longer shows: the first state, read in while events were asked
    // for, would wait there until the next key. So replies and events are taken again until a look that may
    // have read the socket is followed by one at the queues that finds nothing.
    for (bool more = true; more && _connection && _why_not.empty();) {
        const bool replied = _read_replies();
        if (_read_events(true) || replied) {
            continue;
        }
        const bool awaited = _use_extension || _first_state;
        more = awaited && (_read_replies() || _read_events(false));
    }
    if (_connection && xcb_connection_has_error(_connection) && _why_not.empty()) {
        _give_up("la connexion au serveur X est perdue");
    }
}

bool X11ModifierWatch::_read_replies() {
    bool found = false;
    if (_use_extension) {
        void* reply = nullptr;
        xcb_generic_error_t* error = nullptr;
        if (xcb_poll_for_reply(_connection, *_use_extension, &reply, &error)) {
            found = true;
            _use_extension.reset();
            const auto* answer = static_cast<const xcb_xkb_use_extension_reply_t*>(reply);
            const bool supported = answer && answer->supported;
            std::free(reply);
            std::free(error);
            if (!supported) {
                _give_up("le serveur X refuse l'extension du clavier (XKEYBOARD)");
                return true;
            }
        }
    }
    if (_first_state) {
        void* reply = nullptr;
        xcb_generic_error_t* error = nullptr;
        if (xcb_poll_for_reply(_connection, *_first_state, &reply, &error)) {
            found = true;
            _first_state.reset();
            if (const auto* state = static_cast<const xcb_xkb_get_state_reply_t*>(reply)) {
                _take(state->baseMods);
            }
            std::free(reply);
            std::free(error);
        }
    }
    return found;
}

bool X11ModifierWatch::_read_events(bool read_socket) {
    bool found = false;
    while (_connection) {
        xcb_generic_event_t* event =
            read_socket ? xcb_poll_for_event(_connection) : xcb_poll_for_queued_event(_connection);
        if (!event) {
            return found;
        }
        found = true;
        const std::uint8_t type = event->response_type & 0x7f;
        if (type == 0) {
            const auto* error = reinterpret_cast<const xcb_generic_error_t*>(event);
            const bool refused = error->major_code == _xkb_major_opcode;
            std::free(event);
            if (refused) {
                _give_up("le serveur X refuse de dire l'état du clavier");
                return true;
            }
            continue;
        }
        if (type == _xkb_first_event) {
            // Every XKB event shares the first event number and tells its kind in its second byte.
            const auto* notice = reinterpret_cast<const xcb_xkb_state_notify_event_t*>(event);
            if (notice->xkbType == XCB_XKB_STATE_NOTIFY) {
                _take(notice->baseMods);
            }
        }
        std::free(event);
    }
    return found;
}

void X11ModifierWatch::_give_up(std::string why) {
    _why_not = std::move(why);
    // A broken connection stays readable: listening on would spin.
    if (_notifier) {
        _notifier->setEnabled(false);
    }
    _use_extension.reset();
    _first_state.reset();
    _held = {};
    if (_event) {
        _event({ModifierEvent::Kind::modifiers_changed, {}});
    }
}

void X11ModifierWatch::_take(std::uint8_t x11_modifiers) {
    const ModifierSet held = modifiers_of(x11_modifiers);
    // The state also changes with keys that are not ours (Caps Lock, AltGr): only a change of the four
    // counts.
    if (held == _held) {
        return;
    }
    _held = held;
    if (_event) {
        _event({ModifierEvent::Kind::modifiers_changed, _held});
    }
}

} // namespace quorvia
