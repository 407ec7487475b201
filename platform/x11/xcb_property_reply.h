#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace quorvia {

// A reply or error from libxcb, which the caller must free with free().
template <typename Reply> using XcbReply = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply> XcbReply<Reply> take_xcb_reply(Reply* reply) {
    return XcbReply<Reply>(reply, &std::free);
}

// One window property as the server answered a GetProperty request. `failed` when there was no answer
// (an X error such as a window that is gone, or a broken connection). Otherwise `items` (format 32) or
// `text` (format 8) hold the value when the property exists with the type and format asked for; a
// property that is absent or malformed leaves both empty.
struct XcbPropertyReply {
    bool failed = true;
    std::vector<std::uint32_t> items;
    std::string text;

    // Sends the request; up to `max_items` items of 32 bits (or 4 * max_items bytes) are fetched.
    static xcb_get_property_cookie_t request(xcb_connection_t* connection, xcb_window_t window,
                                             xcb_atom_t property, xcb_atom_t type, std::uint32_t max_items);
    // Waits for the answer. `type` XCB_ATOM_ANY accepts any type; `format` is 8 or 32.
    static XcbPropertyReply receive(xcb_connection_t* connection, xcb_get_property_cookie_t cookie,
                                    xcb_atom_t type, std::uint8_t format);
};

} // namespace quorvia
