// settings_write_loop
//
// Rewrites the settings file through the settings store, as fast as it can, until it is killed: step n
// stores window_position {"x": n, "y": -(n * 7919 % 1000003)}, so the file's length changes from one write
// to the next. It goes on from the step the file already holds, and prints "writing" once its first
// write is done. A failed write ends it with status 1.
#include "core/config_manager.h"

#include <cstdint>
#include <cstdio>

int main() {
    quorvia::ConfigManager config;
    const quorvia::Json position = config.get("window_position");
    const quorvia::Json* stored = quorvia::json_member(position, "x");
    std::int64_t step = stored && stored->is_number_integer() ? stored->get<std::int64_t>() : 0;
    for (bool announced = false;; announced = true) {
        ++step;
        const quorvia::Status written =
            config.set("window_position", quorvia::Json{{"x", step}, {"y", -(step * 7919 % 1000003)}});
        if (!written.ok()) {
            std::fprintf(stderr, "settings_write_loop: %s\n", written.error().c_str());
            return 1;
        }
        if (!announced) {
            std::puts("writing");
            std::fflush(stdout);
        }
    }
}
