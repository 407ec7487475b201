// quorvia_bench_modifiers --pid PID [--presses N] [--holds MS,MS,...] [--rounds N] [--region X,Y,W,H]
//                         [--timeout MS]
//
// Times, from outside the program, what holding a modifier key does to its 320x450 window, with the keys
// pressed through XTEST as a keyboard presses them (the application in front has the focus and receives
// them):
//   press      Ctrl pressed and held, to the narrowed list's pixels in REGION (window coordinates; the title,
//              12,10,270,22 by default), --presses times (60), each after 300-400 ms without keys; then
//   release    Ctrl released, to the whole list's pixels again.
//   flicker    Ctrl+S typed with Ctrl held HOLD ms (S pressed halfway and held 40 ms), --rounds times (10)
//   for
//              each HOLD of --holds (100,150,200,230,270,300): REGION is read all along and for 500 ms after,
//              and the line gives how long, in ms, it showed anything but the whole list (0: never).
// The pixels of the whole and of the narrowed list are taken once before, after 300 ms without change.
// Prints "press MS", "release MS" and "flicker HOLD MS" lines; exits 1 when something cannot be found or a
// change does not come within --timeout (3000 ms).
#include "x11_windows.h"

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace quorvia::bench {
namespace {

constexpr xcb_keysym_t control_l = 0xffe3;
constexpr xcb_keysym_t letter_s = 0x73;

struct Region {
    std::int16_t x = 12;
    std::int16_t y = 10;
    std::uint16_t width = 270;
    std::uint16_t height = 22;
};

using Pixels = std::vector<std::uint8_t>;

Pixels pixels(xcb_connection_t* connection, xcb_window_t window, const Region& region) {
    xcb_get_image_reply_t* reply =
        xcb_get_image_reply(connection,
                            xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, region.x, region.y,
                                          region.width, region.height, ~0u),
                            nullptr);
    Pixels data;
    if (reply) {
        const std::uint8_t* bytes = xcb_get_image_data(reply);
        data.assign(bytes, bytes + xcb_get_image_data_length(reply));
        std::free(reply);
    }
    return data;
}

// The key that types `keysym` at its first level; 0 when the keyboard has none.
xcb_keycode_t keycode_of(xcb_connection_t* connection, xcb_keysym_t keysym) {
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const auto count = static_cast<std::uint8_t>(setup->max_keycode - setup->min_keycode + 1);
    xcb_get_keyboard_mapping_reply_t* reply = xcb_get_keyboard_mapping_reply(
        connection, xcb_get_keyboard_mapping(connection, setup->min_keycode, count), nullptr);
    xcb_keycode_t found = 0;
    if (reply) {
        const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(reply);
        const int length = xcb_get_keyboard_mapping_keysyms_length(reply);
        for (int i = 0; i < length && found == 0; i += reply->keysyms_per_keycode) {
            if (keysyms[i] == keysym) {
                found = static_cast<xcb_keycode_t>(setup->min_keycode + i / reply->keysyms_per_keycode);
            }
        }
        std::free(reply);
    }
    return found;
}

class Keyboard {
public:
    Keyboard(xcb_connection_t* connection, xcb_window_t root) : _connection(connection), _root(root) {}

    void press(xcb_keycode_t key) { _send(XCB_KEY_PRESS, key); }
    void release(xcb_keycode_t key) { _send(XCB_KEY_RELEASE, key); }

private:
    void _send(std::uint8_t type, xcb_keycode_t key) {
        xcb_test_fake_input(_connection, type, key, XCB_CURRENT_TIME, _root, 0, 0, 0);
        xcb_flush(_connection);
    }

    xcb_connection_t* _connection;
    xcb_window_t _root;
};

// Reads the region until it shows something else than `from` and then stays the same for 300 ms; nothing
// after `timeout_ms`.
Pixels next_settled(xcb_connection_t* connection, xcb_window_t window, const Region& region,
                    const Pixels& from, std::int64_t timeout_ms) {
    const std::int64_t started = now_ns();
    Pixels last = from;
    std::int64_t since = 0;
    while (now_ns() - started < timeout_ms * 1'000'000) {
        sleep_ns(5'000'000);
        Pixels current = pixels(connection, window, region);
        if (current != last) {
            last = std::move(current);
            since = now_ns();
        } else if (since != 0 && last != from && now_ns() - since >= 300'000'000) {
            return last;
        }
    }
    return {};
}

// Reads the region every fifth of a millisecond until it shows `expected`; the time since `since` in ms, or a
// negative value after `timeout_ms`.
double until_shown(xcb_connection_t* connection, xcb_window_t window, const Region& region,
                   const Pixels& expected, std::int64_t since, std::int64_t timeout_ms) {
    for (;;) {
        sleep_ns(200'000);
        if (pixels(connection, window, region) == expected) {
            return double(now_ns() - since) / 1e6;
        }
        if (now_ns() - since > timeout_ms * 1'000'000) {
            return -1;
        }
    }
}

int usage() {
    std::fprintf(stderr, "usage: quorvia_bench_modifiers --pid PID [--presses N] [--holds MS,MS,...] "
                         "[--rounds N] [--region X,Y,W,H] [--timeout MS]\n");
    return 2;
}

} // namespace
} // namespace quorvia::bench

int main(int argc, char** argv) {
    using namespace quorvia::bench;
    long pid = 0;
    int presses = 60;
    int rounds = 10;
    std::vector<int> holds{100, 150, 200, 230, 270, 300};
    Region region;
    long timeout_ms = 3000;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        const std::string value = argv[i + 1];
        if (arg == "--pid") {
            pid = std::strtol(value.c_str(), nullptr, 10);
        } else if (arg == "--presses") {
            presses = std::atoi(value.c_str());
        } else if (arg == "--rounds") {
            rounds = std::atoi(value.c_str());
        } else if (arg == "--holds") {
            holds.clear();
            std::stringstream list(value);
            for (std::string item; std::getline(list, item, ',');) {
                holds.push_back(std::atoi(item.c_str()));
            }
        } else if (arg == "--region") {
            int x = 0, y = 0, w = 0, h = 0;
            if (std::sscanf(value.c_str(), "%d,%d,%d,%d", &x, &y, &w, &h) != 4 || w <= 0 || h <= 0) {
                return usage();
            }
            region = {std::int16_t(x), std::int16_t(y), std::uint16_t(w), std::uint16_t(h)};
        } else if (arg == "--timeout") {
            timeout_ms = std::strtol(value.c_str(), nullptr, 10);
        } else {
            return usage();
        }
    }
    if (pid <= 0 || presses < 0 || rounds < 0) {
        return usage();
    }

    int screen_number = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screen_number);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "quorvia_bench_modifiers: cannot open the display\n");
        return 1;
    }
    const xcb_window_t root = screen_root(connection, screen_number);
    xcb_window_t subject = XCB_WINDOW_NONE;
    for (const std::int64_t started = now_ns();
         subject == XCB_WINDOW_NONE && now_ns() - started < 20'000'000'000;) {
        subject = find_window_of(connection, root, static_cast<pid_t>(pid), 320, 450);
        if (subject == XCB_WINDOW_NONE) {
            sleep_ns(50'000'000);
        }
    }
    const xcb_keycode_t ctrl = keycode_of(connection, control_l);
    const xcb_keycode_t s = keycode_of(connection, letter_s);
    if (subject == XCB_WINDOW_NONE || ctrl == 0 || s == 0) {
        std::fprintf(stderr,
                     "quorvia_bench_modifiers: no 320x450 window of process %ld, or no Ctrl or S key\n", pid);
        return 1;
    }
    Keyboard keyboard(connection, root);

    // The whole list once nothing has changed for 300 ms, then the list narrowed by Ctrl.
    sleep_ns(500'000'000);
    const Pixels whole = pixels(connection, subject, region);
    keyboard.press(ctrl);
    const Pixels narrowed = next_settled(connection, subject, region, whole, 5000);
    keyboard.release(ctrl);
    if (narrowed.empty() || until_shown(connection, subject, region, whole, now_ns(), timeout_ms) < 0) {
        std::fprintf(stderr, "quorvia_bench_modifiers: Ctrl held changes nothing in the region\n");
        return 1;
    }

    std::mt19937 random(12345);
    std::uniform_int_distribution<int> pause_ms(300, 400);
    for (int press = 0; press < presses; ++press) {
        sleep_ns(std::int64_t(pause_ms(random)) * 1'000'000);
        const std::int64_t pressed = now_ns();
        keyboard.press(ctrl);
        const double shown = until_shown(connection, subject, region, narrowed, pressed, timeout_ms);
        const std::int64_t released = now_ns();
        keyboard.release(ctrl);
        const double back = until_shown(connection, subject, region, whole, released, timeout_ms);
        if (shown < 0 || back < 0) {
            std::fprintf(stderr, "quorvia_bench_modifiers: no change within %ld ms\n", timeout_ms);
            return 1;
        }
        std::printf("press %.3f\nrelease %.3f\n", shown, back);
        std::fflush(stdout);
    }

    for (const int hold : holds) {
        for (int round = 0; round < rounds; ++round) {
            sleep_ns(std::int64_t(pause_ms(random)) * 1'000'000);
            const std::int64_t start = now_ns();
            const std::int64_t s_down = start + std::int64_t(hold) * 500'000;
            const std::int64_t s_up = s_down + 40'000'000;
            const std::int64_t ctrl_up = start + std::int64_t(hold) * 1'000'000;
            const std::int64_t end = ctrl_up + 500'000'000;
            int step = 0;
            std::int64_t first_other = 0;
            std::int64_t last_other = 0;
            keyboard.press(ctrl);
            while (now_ns() < end) {
                const std::int64_t now = now_ns();
                if (step == 0 && now >= s_down) {
                    keyboard.press(s);
                    ++step;
                } else if (step == 1 && now >= s_up) {
                    keyboard.release(s);
                    ++step;
                } else if (step == 2 && now >= ctrl_up) {
                    keyboard.release(ctrl);
                    ++step;
                }
                if (pixels(connection, subject, region) != whole) {
                    last_other = now_ns();
                    if (first_other == 0) {
                        first_other = now;
                    }
                }
                sleep_ns(200'000);
            }
            std::printf("flicker %d %.1f\n", hold,
                        first_other == 0 ? 0.0 : double(last_other - first_other) / 1e6 + 0.2);
            std::fflush(stdout);
        }
    }
    xcb_disconnect(connection);
    return 0;
}
