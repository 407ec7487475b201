#include "platform/kde/kde_session.h"

namespace quorvia {

bool is_kde_session(std::string_view current_desktop, std::optional<ForegroundBackend> forced) {
    if (forced) {
        return *forced == ForegroundBackend::kwin;
    }
    while (!current_desktop.empty()) {
        const auto end = current_desktop.find(':');
        if (current_desktop.substr(0, end) == "KDE") {
            return true;
        }
        if (end == std::string_view::npos) {
            break;
        }
        current_desktop.remove_prefix(end + 1);
    }
    return false;
}

} // namespace quorvia
