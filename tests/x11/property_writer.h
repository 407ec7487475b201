#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace quorvia {

// Changes properties of any window on the display in DISPLAY, as another client may (a toolkit that names
// its window's class late, a program that makes a window a dialog after mapping it).
class PropertyWriter {
public:
    PropertyWriter() : _connection(xcb_connect(nullptr, nullptr)) {}
    PropertyWriter(const PropertyWriter&) = delete;
    PropertyWriter& operator=(const PropertyWriter&) = delete;
    ~PropertyWriter() { xcb_disconnect(_connection); }

    bool connected() const { return !xcb_connection_has_error(_connection); }

    void set_window(xcb_window_t window, xcb_atom_t property, xcb_window_t value) {
        _set(window, property, XCB_ATOM_WINDOW, 32, 1, &value);
    }
    // Bytes as they are, NUL separators included (WM_CLASS is "instance\0class\0").
    void set_text(xcb_window_t window, xcb_atom_t property, std::string_view bytes) {
        _set(window, property, XCB_ATOM_STRING, 8, static_cast<std::uint32_t>(bytes.size()), bytes.data());
    }

private:
    // Returns once the server has carried the change out.
    void _set(xcb_window_t window, xcb_atom_t property, xcb_atom_t type, std::uint8_t format,
              std::uint32_t count, const void* data) {
        xcb_change_property(_connection, XCB_PROP_MODE_REPLACE, window, property, type, format, count, data);
        std::free(xcb_get_input_focus_reply(_connection, xcb_get_input_focus(_connection), nullptr));
    }

    xcb_connection_t* _connection;
};

} // namespace quorvia
