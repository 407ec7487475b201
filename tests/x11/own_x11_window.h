#pragma once

#include <xcb/xcb.h>

#include <QDeadlineTimer>
#include <QThread>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace quorvia {

// A top-level window of the test process itself, on the display named by DISPLAY, that accepts the focus.
class OwnX11Window {
public:
    explicit OwnX11Window(const char* title) {
        _connection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(_connection)) {
            return;
        }
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(_connection)).data;
        const xcb_window_t window = xcb_generate_id(_connection);
        const std::uint32_t values[] = {screen->white_pixel, XCB_EVENT_MASK_STRUCTURE_NOTIFY};
        xcb_create_window(_connection, XCB_COPY_FROM_PARENT, window, screen->root, 200, 200, 300, 200, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
        xcb_change_property(_connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                            static_cast<std::uint32_t>(std::strlen(title)), title);
        // flags InputHint, input True.
        const std::uint32_t hints[9] = {1, 1, 0, 0, 0, 0, 0, 0, 0};
        xcb_change_property(_connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS,
                            32, 9, hints);
        xcb_map_window(_connection, window);
        xcb_flush(_connection);
        // Mapped once the window manager has framed it.
        const QDeadlineTimer deadline(10000);
        while (!deadline.hasExpired() && !xcb_connection_has_error(_connection)) {
            xcb_generic_event_t* event = xcb_poll_for_event(_connection);
            if (!event) {
                QThread::msleep(5);
                continue;
            }
            const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
            std::free(event);
            if (mapped) {
                _window = window;
                break;
            }
        }
    }
    OwnX11Window(const OwnX11Window&) = delete;
    OwnX11Window& operator=(const OwnX11Window&) = delete;
    ~OwnX11Window() { xcb_disconnect(_connection); }

    bool mapped() const { return _window != XCB_WINDOW_NONE; }
    xcb_window_t window() const { return _window; }

private:
    xcb_connection_t* _connection = nullptr;
    xcb_window_t _window = XCB_WINDOW_NONE;
};

} // namespace quorvia
