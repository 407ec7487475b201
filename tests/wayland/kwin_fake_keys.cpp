// kwin_fake_keys COUNT KEY...
//
// Presses keys through KWin's own input, as a keyboard would: COUNT times, the keys KEY... (Linux input
// codes) pressed in order and released in the reverse order, each event sent once KWin has handled the one
// before. KWin serves its fake-input interface only to programs that a desktop file declares for it
// (X-KDE-Wayland-Interfaces=org_kde_kwin_fake_input, Exec= this program's path). Says "sent COUNT" at the
// end; status 1 when KWin offers no such interface to it.

#include "fake-input-client-protocol.h"

#include <wayland-client.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

org_kde_kwin_fake_input* fake_input = nullptr;

void global_added(void*, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
    if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 4) {
        fake_input = static_cast<org_kde_kwin_fake_input*>(
            wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4));
    }
}

void global_removed(void*, wl_registry*, uint32_t) {}

const wl_registry_listener registry_listener{global_added, global_removed};

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: kwin_fake_keys COUNT KEY...\n", stderr);
        return 2;
    }
    const int count = std::atoi(argv[1]);
    std::vector<uint32_t> keys;
    for (int i = 2; i < argc; ++i) {
        keys.push_back(static_cast<uint32_t>(std::strtoul(argv[i], nullptr, 10)));
    }
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr) {
        std::fputs("kwin_fake_keys: no Wayland display\n", stderr);
        return 1;
    }
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registry_listener, nullptr);
    wl_display_roundtrip(display);
    if (fake_input == nullptr) {
        std::fputs("kwin_fake_keys: KWin offers no fake input to this program\n", stderr);
        wl_display_disconnect(display);
        return 1;
    }
    org_kde_kwin_fake_input_authenticate(fake_input, "Quorvia tests", "press keys through KWin's input");
    wl_display_roundtrip(display);
    auto send = [&](uint32_t key, bool down) {
        org_kde_kwin_fake_input_keyboard_key(fake_input, key, down ? 1 : 0);
        return wl_display_roundtrip(display) >= 0;
    };
    for (int round = 0; round < count; ++round) {
        for (const uint32_t key : keys) {
            if (!send(key, true)) {
                return 1;
            }
        }
        for (auto key = keys.rbegin(); key != keys.rend(); ++key) {
            if (!send(*key, false)) {
                return 1;
            }
        }
    }
    std::printf("sent %d\n", count);
    org_kde_kwin_fake_input_destroy(fake_input);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return 0;
}
