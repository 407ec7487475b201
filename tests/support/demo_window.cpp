// demo_window [--no-pid] [--dock|--desktop] [--class INSTANCE,CLASS] [--machine HOST] [--transient-for
// WINDOW]
//             [--record FILE] TITLE
//
// A plain X client that stands for "an application": it maps one normal top-level window with that title,
// which accepts the input focus, prints the window's id (decimal) on its own line once the window is mapped,
// and runs until it is killed, its window is closed or the X connection goes away. Started from copies of
// this binary named notepad.exe and so on, it is reported under those names.
//   --no-pid        do not set _NET_WM_PID (its owner is then known only to the X server)
//   --dock          make it a panel (_NET_WM_WINDOW_TYPE_DOCK)
//   --desktop       make it the desktop's own window (_NET_WM_WINDOW_TYPE_DESKTOP)
//   --class INSTANCE,CLASS  its WM_CLASS (default: the executable's name, then "DemoWindow"), as a program
//                   of several modules names each module's windows
//   --machine HOST  the host named in WM_CLIENT_MACHINE (default: this host)
//   --transient-for WINDOW  make it a dialog of that window (WM_TRANSIENT_FOR, _NET_WM_WINDOW_TYPE_DIALOG),
//                   as a plug-in's or an extension's dialog is for the application that runs it
//   --record FILE   write every key the window receives to FILE, one line each as it comes:
//                   "press|release KEYSYM STATE TIME" (the keysym of the key's first level, or of its second
//                   while Shift is held, and the event's modifier state, both in hexadecimal, and the X
//                   server's time in milliseconds), so that a test sees what reached the application

#include <xcb/xcb.h>

#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

xcb_atom_t intern(xcb_connection_t* connection, const char* name) {
    auto cookie = xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

void set_property(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
                  std::uint8_t format, std::size_t count, const void* data) {
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, property, type, format,
                        static_cast<std::uint32_t>(count), data);
}

void set_text(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
              const std::string& text) {
    set_property(connection, window, property, type, 8, text.size(), text.data());
}

int usage() {
    std::fprintf(stderr, "usage: demo_window [--no-pid] [--dock|--desktop] [--class INSTANCE,CLASS] "
                         "[--machine HOST] [--transient-for WINDOW] [--record FILE] TITLE\n");
    return 2;
}

// The keyboard's keysyms, read once: the window only reports what it receives.
struct KeyboardMap {
    xcb_keycode_t first = 0;
    int per_keycode = 0;
    std::vector<xcb_keysym_t> keysyms;

    explicit KeyboardMap(xcb_connection_t* connection) {
        const xcb_setup_t* setup = xcb_get_setup(connection);
        first = setup->min_keycode;
        const auto count = static_cast<std::uint8_t>(setup->max_keycode - setup->min_keycode + 1);
        xcb_get_keyboard_mapping_reply_t* reply = xcb_get_keyboard_mapping_reply(
            connection, xcb_get_keyboard_mapping(connection, first, count), nullptr);
        if (reply) {
            per_keycode = reply->keysyms_per_keycode;
            const xcb_keysym_t* all = xcb_get_keyboard_mapping_keysyms(reply);
            keysyms.assign(all, all + xcb_get_keyboard_mapping_keysyms_length(reply));
            std::free(reply);
        }
    }

    xcb_keysym_t keysym(xcb_keycode_t keycode, std::uint16_t state) const {
        const std::size_t at = std::size_t(keycode - first) * std::size_t(per_keycode);
        if (keycode < first || per_keycode == 0 || at >= keysyms.size()) {
            return 0;
        }
        const bool shifted = (state & XCB_MOD_MASK_SHIFT) != 0 && per_keycode > 1 && keysyms[at + 1] != 0;
        return keysyms[at + (shifted ? 1 : 0)];
    }
};

} // namespace

int main(int argc, char** argv) {
    bool with_pid = true;
    bool dock = false;
    bool desktop = false;
    std::string class_names;
    std::string machine;
    std::string title;
    xcb_window_t transient_for = XCB_WINDOW_NONE;
    std::string record;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--no-pid") {
            with_pid = false;
        } else if (arg == "--dock") {
            dock = true;
        } else if (arg == "--desktop") {
            desktop = true;
        } else if (arg == "--class" && i + 1 < argc && std::strchr(argv[i + 1], ',')) {
            class_names = argv[++i];
        } else if (arg == "--machine" && i + 1 < argc) {
            machine = argv[++i];
        } else if (arg == "--record" && i + 1 < argc) {
            record = argv[++i];
        } else if (arg == "--transient-for" && i + 1 < argc) {
            transient_for = static_cast<xcb_window_t>(std::strtoul(argv[++i], nullptr, 0));
        } else if (arg.starts_with("--") || !title.empty()) {
            return usage();
        } else {
            title = arg;
        }
    }
    if (title.empty()) {
        return usage();
    }
    if (machine.empty()) {
        char host[HOST_NAME_MAX + 1] = {};
        gethostname(host, sizeof host - 1);
        machine = host;
    }

    int screen_number = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screen_number);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "demo_window: cannot open the display\n");
        xcb_disconnect(connection);
        return 1;
    }
    auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screen_number && screens.rem > 0; ++i) {
        xcb_screen_next(&screens);
    }
    const xcb_screen_t* screen = screens.data;

    const xcb_window_t window = xcb_generate_id(connection);
    std::FILE* keys = nullptr;
    if (!record.empty() && !(keys = std::fopen(record.c_str(), "w"))) {
        std::fprintf(stderr, "demo_window: cannot write %s\n", record.c_str());
        xcb_disconnect(connection);
        return 1;
    }
    const KeyboardMap keyboard(connection);
    const std::uint32_t events =
        XCB_EVENT_MASK_STRUCTURE_NOTIFY | (keys ? XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE : 0u);
    const std::uint32_t values[] = {screen->white_pixel, events};
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 100, 100, dock ? 300 : 480,
                      dock ? 40 : 320, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);

    const xcb_atom_t utf8 = intern(connection, "UTF8_STRING");
    const xcb_atom_t protocols = intern(connection, "WM_PROTOCOLS");
    const xcb_atom_t delete_window = intern(connection, "WM_DELETE_WINDOW");
    const xcb_atom_t window_type = intern(connection, "_NET_WM_WINDOW_TYPE");
    const xcb_atom_t type_value =
        intern(connection, dock                               ? "_NET_WM_WINDOW_TYPE_DOCK"
                           : desktop                          ? "_NET_WM_WINDOW_TYPE_DESKTOP"
                           : transient_for != XCB_WINDOW_NONE ? "_NET_WM_WINDOW_TYPE_DIALOG"
                                                              : "_NET_WM_WINDOW_TYPE_NORMAL");

    const char* slash = std::strrchr(argv[0], '/');
    const std::string instance = slash ? slash + 1 : argv[0];
    std::string wm_class = instance + '\0' + "DemoWindow" + '\0';
    if (!class_names.empty()) {
        wm_class = class_names;
        wm_class[wm_class.find(',')] = '\0';
        wm_class += '\0';
    }
    set_text(connection, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, wm_class);
    set_text(connection, window, XCB_ATOM_WM_NAME, utf8, title);
    set_text(connection, window, intern(connection, "_NET_WM_NAME"), utf8, title);
    set_text(connection, window, XCB_ATOM_WM_CLIENT_MACHINE, XCB_ATOM_STRING, machine);
    // flags InputHint | StateHint, input True, initial state NormalState; the other fields unused.
    const std::uint32_t hints[9] = {1 | 2, 1, 1, 0, 0, 0, 0, 0, 0};
    set_property(connection, window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32, 9, hints);
    set_property(connection, window, protocols, XCB_ATOM_ATOM, 32, 1, &delete_window);
    set_property(connection, window, window_type, XCB_ATOM_ATOM, 32, 1, &type_value);
    if (transient_for != XCB_WINDOW_NONE) {
        set_property(connection, window, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1, &transient_for);
    }
    if (with_pid) {
        const auto pid = static_cast<std::uint32_t>(getpid());
        set_property(connection, window, intern(connection, "_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1, &pid);
    }
    xcb_map_window(connection, window);
    xcb_flush(connection);

    bool announced = false;
    while (xcb_generic_event_t* event = xcb_wait_for_event(connection)) {
        const auto type = event->response_type & 0x7f;
        if (type == XCB_MAP_NOTIFY && !announced) {
            std::printf("%u\n", window);
            std::fflush(stdout);
            announced = true;
        } else if ((type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE) && keys) {
            const auto* key = reinterpret_cast<xcb_key_press_event_t*>(event);
            std::fprintf(keys, "%s 0x%x 0x%x %u\n", type == XCB_KEY_PRESS ? "press" : "release",
                         keyboard.keysym(key->detail, key->state), key->state, key->time);
            std::fflush(keys);
        } else if (type == XCB_CLIENT_MESSAGE) {
            const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
            if (message->type == protocols && message->data.data32[0] == delete_window) {
                std::free(event);
                break;
            }
        } else if (type == XCB_DESTROY_NOTIFY) {
            std::free(event);
            break;
        }
        std::free(event);
    }
    if (keys) {
        std::fclose(keys);
    }
    xcb_disconnect(connection);
    return 0;
}
