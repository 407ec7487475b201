#include "platform/x11/x11_foreground_platform.h"

#include "core/text.h"
#include "platform/x11/x11_window_reader.h"
#include "platform/x11/xcb_property_reply.h"

#include <QSocketNotifier>

#include <xcb/xcb.h>

#include <cstdint>

namespace quorvia {

namespace {

WindowId handle_of(xcb_window_t window) {
    return WindowId{window, WindowId::Kind::handle};
}

std::optional<WindowId> handle_of(const std::optional<xcb_window_t>& window) {
    return window ? std::optional(handle_of(*window)) : std::nullopt;
}

} // namespace

X11ForegroundPlatform::X11ForegroundPlatform(const std::string& display_name) {
    int screen_number = 0;
    xcb_connection_t* connection =
        xcb_connect(display_name.empty() ? nullptr : display_name.c_str(), &screen_number);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return;
    }
    auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screen_number && screens.rem > 0; ++i) {
        xcb_screen_next(&screens);
    }
    if (screens.rem <= 0 || !screens.data) {
        xcb_disconnect(connection);
        return;
    }
    _connection = connection;
    _root = screens.data->root;
    _reader = std::make_unique<X11WindowReader>(_connection, _root);
    // Selected before anything is read, so that no later change of _NET_ACTIVE_WINDOW goes unnoticed.
    _reader->set_event_mask(_root, XCB_EVENT_MASK_PROPERTY_CHANGE);
    xcb_flush(_connection);
}

X11ForegroundPlatform::~X11ForegroundPlatform() {
    _reader.reset();
    if (_connection) {
        xcb_disconnect(_connection);
    }
}

std::optional<WindowId> X11ForegroundPlatform::foreground_window() {
    if (!_connected()) {
        return std::nullopt;
    }
    _drain_events();
    if (!_connected()) {
        return std::nullopt;
    }
    if (_front_known) {
        return handle_of(_front);
    }
    if (!_wm_publishes_active_window) {
        const auto support = _reader->wm_support();
        if (!support) {
            return std::nullopt;
        }
        _wm_publishes_active_window = support->active_window;
        _wm_check_window = support->check_window;
    }
    if (*_wm_publishes_active_window) {
        if (const auto active = _reader->active_window()) {
            if (active->failed) {
                return std::nullopt;
            }
            _front_known = true;
            _front = active->window;
            return handle_of(_front);
        }
    }
    // Nothing tells when the input focus moves, so this answer is never kept.
    const auto focused = _reader->focused_client(_wm_check_window != XCB_WINDOW_NONE);
    return focused.failed ? std::nullopt : handle_of(focused.window);
}

std::optional<ProcessId> X11ForegroundPlatform::window_process_id(WindowId window) {
    const auto handle = _handle(window);
    if (!_connected() || !handle) {
        return std::nullopt;
    }
    _drain_events();
    if (!_connected()) {
        return std::nullopt;
    }
    Watched& watched = _watch(*handle);
    if (!watched.pid) {
        watched.pid = _reader->owner(watched.window);
    }
    return watched.pid;
}

std::optional<WindowId> X11ForegroundPlatform::window_transient_owner(WindowId window) {
    const auto handle = _handle(window);
    if (!_connected() || !handle) {
        return std::nullopt;
    }
    Watched& watched = _watch(*handle);
    if (!watched.transient_known) {
        const auto read = _reader->transient_for(watched.window);
        if (read.failed) {
            return std::nullopt; // no answer: asked again at the next poll
        }
        watched.transient_known = true;
        watched.transient_for = read.window;
    }
    return handle_of(watched.transient_for);
}

std::vector<std::string> X11ForegroundPlatform::window_application_names(WindowId window) {
    const auto handle = _handle(window);
    if (!_connected() || !handle) {
        return {};
    }
    Watched& watched = _watch(*handle);
    if (!watched.class_names) {
        auto read = _reader->class_names(watched.window);
        if (!read) {
            return {}; // no answer: asked again at the next poll
        }
        // The class often repeats the instance in other letter case ("gimp-2.10", "Gimp-2.10").
        if (read->size() == 2 && unicode_lower((*read)[0]) == unicode_lower((*read)[1])) {
            read->pop_back();
        }
        watched.class_names = std::move(*read);
    }
    return *watched.class_names;
}

void X11ForegroundPlatform::watch_changes(std::function<void()> changed) {
    _changed = std::move(changed);
    if (!_connection || _notifier) {
        return;
    }
    _notifier =
        std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(_connection), QSocketNotifier::Read);
    QObject::connect(_notifier.get(), &QSocketNotifier::activated, [this] { _on_readable(); });
}

void X11ForegroundPlatform::_on_readable() {
    if (!_connected()) {
        // A broken connection stays readable: listening on would spin.
        _notifier->setEnabled(false);
        return;
    }
    // A poll run on a notice reads replies, and events that come meanwhile wait in libxcb's queue where
    // the socket no longer shows them: they are read here before the event loop waits again.
    while (_drain_events(true) && _changed) {
        _changed();
        if (!_connected()) {
            break;
        }
    }
}

bool X11ForegroundPlatform::give_keyboard_to(WindowId window) {
    const auto handle = _handle(window);
    if (!_connected() || !handle) {
        return false;
    }
    xcb_set_input_focus(_connection, XCB_INPUT_FOCUS_PARENT, *handle, XCB_CURRENT_TIME);
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = *handle;
    message.type = _reader->atoms().net_active_window;
    // From a pager: the manager's rules against windows that steal the focus do not hold back the user's
    // own request.
    message.data.data32[0] = 2;
    message.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(_connection, 0, _root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(_connection);
    return true;
}

std::optional<X11ForegroundPlatform::Window> X11ForegroundPlatform::_handle(WindowId window) const {
    if (window.kind != WindowId::Kind::handle || window.number == XCB_WINDOW_NONE ||
        window.number > UINT32_MAX || window.number == _root) {
        return std::nullopt;
    }
    return static_cast<Window>(window.number);
}

bool X11ForegroundPlatform::_connected() {
    if (!_connection) {
        return false;
    }
    if (xcb_connection_has_error(_connection)) {
        _front_known = false;
        for (Watched& watched : _watched) {
            watched = Watched{};
        }
        return false;
    }
    return true;
}

X11ForegroundPlatform::Watched& X11ForegroundPlatform::_watch(Window window) {
    for (std::size_t i = 0; i < _watched.size(); ++i) {
        if (_watched[i].window == window) {
            _last_used = i;
            return _watched[i];
        }
    }
    // The slot not used last makes room; watching starts before anything of the window is read.
    _last_used = (_last_used + 1) % _watched.size();
    Watched& slot = _watched[_last_used];
    _forget(slot);
    slot.window = window;
    if (window != _wm_check_window) {
        // Its destruction, and the properties read of it changing afterwards (a dialog made one late, a
        // class set after mapping).
        _reader->set_event_mask(window, XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE);
    }
    return slot;
}

void X11ForegroundPlatform::_forget(Watched& watched) {
    if (watched.window != XCB_WINDOW_NONE && watched.window != _wm_check_window) {
        _reader->set_event_mask(watched.window, 0);
    }
    watched = Watched{};
}

bool X11ForegroundPlatform::_forget_property(Window window, std::uint32_t property) {
    bool forgotten = false;
    for (Watched& watched : _watched) {
        if (watched.window != window || window == XCB_WINDOW_NONE) {
            continue;
        }
        if (property == XCB_ATOM_WM_TRANSIENT_FOR) {
            watched.transient_known = false;
            watched.transient_for.reset();
        } else if (property == XCB_ATOM_WM_CLASS) {
            watched.class_names.reset();
        } else if (property == _reader->atoms().net_wm_pid) {
            watched.pid.reset();
        } else {
            continue; // a title, an icon: nothing read here
        }
        forgotten = true;
    }
    return forgotten;
}

bool X11ForegroundPlatform::_drain_events() {
    return _drain_events(!_notifier || !_notifier->isEnabled());
}

bool X11ForegroundPlatform::_drain_events(bool read_socket) {
    bool front_may_have_changed = false;
    xcb_flush(_connection);
    const auto next_event = [&] {
        return take_xcb_reply(read_socket ? xcb_poll_for_event(_connection)
                                          : xcb_poll_for_queued_event(_connection));
    };
    while (const auto event = next_event()) {
        switch (event->response_type & 0x7f) {
        case XCB_PROPERTY_NOTIFY: {
            const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(event.get());
            if (change->window != _root) {
                front_may_have_changed =
                    _forget_property(change->window, change->atom) || front_may_have_changed;
                break;
            }
            if (change->atom == _reader->atoms().net_active_window) {
                _front_known = false;
                front_may_have_changed = true;
            } else if (change->atom == _reader->atoms().net_supporting_wm_check ||
                       change->atom == _reader->atoms().net_supported) {
                _wm_publishes_active_window.reset();
                _front_known = false;
                front_may_have_changed = true;
            }
            break;
        }
        case XCB_DESTROY_NOTIFY: {
            const auto* gone = reinterpret_cast<const xcb_destroy_notify_event_t*>(event.get());
            if (gone->window == _wm_check_window) {
                // The window manager has ended: its _NET_ACTIVE_WINDOW no longer says anything.
                _wm_check_window = XCB_WINDOW_NONE;
                _wm_publishes_active_window.reset();
                _front_known = false;
                front_may_have_changed = true;
            }
            for (Watched& watched : _watched) {
                if (watched.window == gone->window) {
                    watched = Watched{};
                }
            }
            break;
        }
        default:
            // Errors of requests that have no reply, and structure events of no interest.
            break;
        }
    }
    return front_may_have_changed;
}

} // namespace quorvia
