#include "platform/x11/xcb_property_reply.h"

#include <cstring>

namespace quorvia {

xcb_get_property_cookie_t XcbPropertyReply::request(xcb_connection_t* connection, xcb_window_t window,
                                                    xcb_atom_t property, xcb_atom_t type,
                                                    std::uint32_t max_items) {
    return xcb_get_property(connection, 0, window, property, type, 0, max_items);
}

XcbPropertyReply XcbPropertyReply::receive(xcb_connection_t* connection, xcb_get_property_cookie_t cookie,
                                           xcb_atom_t type, std::uint8_t format) {
    xcb_generic_error_t* error = nullptr;
    const auto reply = take_xcb_reply(xcb_get_property_reply(connection, cookie, &error));
    const auto error_holder = take_xcb_reply(error);
    XcbPropertyReply result;
    if (!reply || error) {
        return result;
    }
    result.failed = false;
    // An absent property comes back with type None; a present one of another type carries no value.
    if (reply->type == XCB_ATOM_NONE || (type != XCB_ATOM_ANY && reply->type != type) ||
        reply->format != format) {
        return result;
    }
    const int bytes = xcb_get_property_value_length(reply.get());
    const auto* value = static_cast<const char*>(xcb_get_property_value(reply.get()));
    if (bytes <= 0 || !value || static_cast<std::uint32_t>(bytes) != reply->value_len * (format / 8u)) {
        return result;
    }
    if (format == 32) {
        result.items.resize(reply->value_len);
        std::memcpy(result.items.data(), value, static_cast<std::size_t>(bytes));
    } else if (format == 8) {
        result.text.assign(value, static_cast<std::size_t>(bytes));
    }
    return result;
}

} // namespace quorvia
