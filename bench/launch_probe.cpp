// quorvia_bench_probe [--memory-after MS] [--idle-after MS --idle-for MS] [--settle MS] [--timeout MS]
//                     -- COMMAND ARGS...
//
// Starts COMMAND and measures what one start of it costs on the X display in DISPLAY:
//   startup_ms    from the moment the process is started to the MapNotify, seen on the root window, of its
//                 320x450 window (the window itself when it is unmanaged, the window manager's frame around
//                 it otherwise)
//   painted_ms    from the same moment to the first complete picture: the screen's pixels where the window
//                 is are read (GetImage of the root window) again and again from the map on, until they
//                 stay the same for --settle MS (300); the time of the first read that showed them
//   startup_cpu_ms  CPU time of all its threads up to that moment
//   hwm_kib rss_kib anon_kib   VmHWM, VmRSS and RssAnon from /proc/PID/status, MS after the map (1000)
//   idle_cpu_ns idle_wall_ns   CPU time of all its threads (/proc/PID/task/*/schedstat) over --idle-for MS,
//                 starting --idle-after MS after the map; active_before/active_after are _NET_ACTIVE_WINDOW
//                 at both ends, so the caller can see that the same application stayed in front
// One "key value" line each on stdout; the command's own output goes to stderr. The command is ended (TERM,
// then KILL) before the probe exits. Exit status 0 when everything was measured.
#include "x11_windows.h"

#include <xcb/xcb.h>

#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>

namespace quorvia {
namespace {

using bench::intern;
using bench::now_ns;
using bench::sleep_until_ns;

constexpr std::uint16_t overlay_width = 320;
constexpr std::uint16_t overlay_height = 450;

volatile pid_t g_child = 0;

void end_child_and_exit(int signal_number) {
    if (g_child > 0) {
        kill(g_child, SIGKILL);
    }
    _exit(128 + signal_number);
}

// Time on a CPU of every thread the process has now, in nanoseconds.
std::int64_t process_cpu_ns(pid_t pid) {
    const std::string dir = "/proc/" + std::to_string(pid) + "/task";
    DIR* tasks = opendir(dir.c_str());
    if (!tasks) {
        return -1;
    }
    std::int64_t total = 0;
    while (const dirent* entry = readdir(tasks)) {
        if (entry->d_name[0] == '.') {
            continue;
        }
        std::ifstream stat(dir + "/" + entry->d_name + "/schedstat");
        std::int64_t on_cpu = 0;
        if (stat >> on_cpu) {
            total += on_cpu;
        }
    }
    closedir(tasks);
    return total;
}

// One field of /proc/PID/status in kB, or -1.
long status_kib(pid_t pid, const std::string& field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.compare(0, field.size() + 1, field + ":") == 0) {
            return std::strtol(line.c_str() + field.size() + 1, nullptr, 10);
        }
    }
    return -1;
}

// Whether the window, or a window inside it (a frame holds the client a few levels down), is the
// 320x450 window of the process.
bool holds_overlay(xcb_connection_t* connection, xcb_window_t top, pid_t pid) {
    return bench::find_window_of(connection, top, pid, overlay_width, overlay_height, 3) != XCB_WINDOW_NONE;
}

std::uint32_t active_window(xcb_connection_t* connection, xcb_window_t root, xcb_atom_t property) {
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, root, property, XCB_ATOM_WINDOW, 0, 1), nullptr);
    std::uint32_t window = 0;
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) == 4) {
        std::memcpy(&window, xcb_get_property_value(reply), 4);
    }
    std::free(reply);
    return window;
}

// The screen's pixels where `window` is, or nothing when the window is gone.
bool read_pixels(xcb_connection_t* connection, xcb_window_t root, xcb_window_t window, std::string& pixels) {
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
    xcb_translate_coordinates_reply_t* origin = xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, window, root, 0, 0), nullptr);
    bool read = false;
    if (geometry && origin) {
        xcb_get_image_reply_t* image = xcb_get_image_reply(
            connection,
            xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, root, origin->dst_x, origin->dst_y,
                          geometry->width, geometry->height, ~0u),
            nullptr);
        if (image) {
            pixels.assign(reinterpret_cast<const char*>(xcb_get_image_data(image)),
                          static_cast<std::size_t>(xcb_get_image_data_length(image)));
            read = true;
        }
        std::free(image);
    }
    std::free(geometry);
    std::free(origin);
    return read;
}

// When the window's pixels last changed before they stayed the same for `settle_ns` (reading them about
// every half millisecond), or -1.
std::int64_t settled_since(xcb_connection_t* connection, xcb_window_t root, xcb_window_t window,
                           std::int64_t mapped, std::int64_t settle_ns, std::int64_t limit_ns) {
    std::string previous;
    std::string pixels;
    std::int64_t changed = mapped;
    for (;;) {
        if (!read_pixels(connection, root, window, pixels)) {
            return -1;
        }
        const std::int64_t seen = now_ns();
        if (pixels != previous) {
            changed = seen;
            previous.swap(pixels);
        } else if (seen - changed >= settle_ns) {
            return changed;
        }
        if (seen - mapped > limit_ns) {
            return -1;
        }
        bench::sleep_ns(500'000);
    }
}

int usage() {
    std::fprintf(stderr, "usage: quorvia_bench_probe [--memory-after MS] [--idle-after MS --idle-for MS] "
                         "[--settle MS] [--timeout MS] -- COMMAND ARGS...\n");
    return 2;
}

void end_child(pid_t pid) {
    kill(pid, SIGTERM);
    for (int i = 0; i < 300; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            return;
        }
        usleep(10'000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

} // namespace
} // namespace quorvia

int main(int argc, char** argv) {
    using namespace quorvia;
    long memory_after_ms = 1000;
    long idle_after_ms = -1;
    long idle_for_ms = 0;
    long timeout_ms = 20000;
    long settle_ms = 300;
    int first = 1;
    for (; first < argc; ++first) {
        const std::string arg = argv[first];
        if (arg == "--") {
            ++first;
            break;
        }
        if (first + 1 >= argc) {
            return usage();
        }
        const long value = std::strtol(argv[++first], nullptr, 10);
        if (arg == "--memory-after") {
            memory_after_ms = value;
        } else if (arg == "--idle-after") {
            idle_after_ms = value;
        } else if (arg == "--idle-for") {
            idle_for_ms = value;
        } else if (arg == "--timeout") {
            timeout_ms = value;
        } else if (arg == "--settle") {
            settle_ms = value;
        } else {
            return usage();
        }
    }
    if (first >= argc) {
        return usage();
    }

    int screen_number = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screen_number);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "quorvia_bench_probe: cannot open the display\n");
        return 1;
    }
    auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screen_number && screens.rem > 0; ++i) {
        xcb_screen_next(&screens);
    }
    const xcb_window_t root = screens.data->root;
    const xcb_atom_t net_active_window = intern(connection, "_NET_ACTIVE_WINDOW");
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_generic_error_t* error = xcb_request_check(
        connection, xcb_change_window_attributes_checked(connection, root, XCB_CW_EVENT_MASK, &mask));
    if (error) {
        std::fprintf(stderr, "quorvia_bench_probe: cannot watch the root window\n");
        return 1;
    }

    signal(SIGTERM, end_child_and_exit);
    signal(SIGINT, end_child_and_exit);
    const std::int64_t started = now_ns();
    const pid_t pid = fork();
    if (pid < 0) {
        return 1;
    }
    if (pid == 0) {
        dup2(2, 1);
        execvp(argv[first], argv + first);
        std::fprintf(stderr, "quorvia_bench_probe: cannot start %s\n", argv[first]);
        _exit(127);
    }
    g_child = pid;

    std::int64_t mapped = 0;
    std::int64_t cpu_at_map = 0;
    xcb_window_t mapped_window = XCB_WINDOW_NONE;
    const int fd = xcb_get_file_descriptor(connection);
    while (!mapped) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            const std::int64_t seen = now_ns();
            const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event);
            if (!mapped && (event->response_type & 0x7f) == XCB_MAP_NOTIFY && map->event == root) {
                const std::int64_t cpu = process_cpu_ns(pid);
                if (holds_overlay(connection, map->window, pid)) {
                    mapped = seen;
                    cpu_at_map = cpu;
                    mapped_window = map->window;
                }
            }
            std::free(event);
        }
        if (mapped) {
            break;
        }
        if (xcb_connection_has_error(connection) || waitpid(pid, nullptr, WNOHANG) == pid) {
            std::fprintf(stderr, "quorvia_bench_probe: %s ended before its window was mapped\n", argv[first]);
            return 1;
        }
        if (now_ns() - started > timeout_ms * 1'000'000) {
            std::fprintf(stderr, "quorvia_bench_probe: no 320x450 window of %s after %ld ms\n", argv[first],
                         timeout_ms);
            end_child(pid);
            return 1;
        }
        pollfd wait_for{fd, POLLIN, 0};
        poll(&wait_for, 1, 20);
    }
    const std::uint32_t no_events = 0;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &no_events);
    xcb_flush(connection);

    std::printf("startup_ms %.3f\n", double(mapped - started) / 1e6);
    std::printf("startup_cpu_ms %.3f\n", double(cpu_at_map) / 1e6);
    const std::int64_t painted =
        settled_since(connection, root, mapped_window, mapped, settle_ms * 1'000'000, timeout_ms * 1'000'000);
    if (painted < 0) {
        std::fprintf(stderr, "quorvia_bench_probe: the window of %s did not settle\n", argv[first]);
        end_child(pid);
        return 1;
    }
    std::printf("painted_ms %.3f\n", double(painted - started) / 1e6);

    sleep_until_ns(mapped + memory_after_ms * 1'000'000);
    std::printf("hwm_kib %ld\nrss_kib %ld\nanon_kib %ld\n", status_kib(pid, "VmHWM"),
                status_kib(pid, "VmRSS"), status_kib(pid, "RssAnon"));

    int status = 0;
    if (idle_after_ms >= 0) {
        sleep_until_ns(mapped + idle_after_ms * 1'000'000);
        const std::uint32_t front_before = active_window(connection, root, net_active_window);
        const std::int64_t cpu_before = process_cpu_ns(pid);
        const std::int64_t wall_before = now_ns();
        sleep_until_ns(wall_before + idle_for_ms * 1'000'000);
        const std::int64_t cpu_after = process_cpu_ns(pid);
        const std::int64_t wall_after = now_ns();
        const std::uint32_t front_after = active_window(connection, root, net_active_window);
        std::printf("idle_cpu_ns %lld\nidle_wall_ns %lld\nactive_before %u\nactive_after %u\n",
                    static_cast<long long>(cpu_after - cpu_before),
                    static_cast<long long>(wall_after - wall_before), front_before, front_after);
        if (cpu_before < 0 || cpu_after < 0) {
            status = 1;
        }
    }
    std::fflush(stdout);
    if (waitpid(pid, nullptr, WNOHANG) == pid) {
        std::fprintf(stderr, "quorvia_bench_probe: %s ended while it was measured\n", argv[first]);
        return 1;
    }
    end_child(pid);
    xcb_disconnect(connection);
    return status;
}
