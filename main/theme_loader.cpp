#include "main/theme_loader.h"

#include "core/standard_error.h"
#include "core/text.h"

namespace quorvia {

QString startup_style_sheet(Theme chosen, const std::filesystem::path& app_root) {
    const Theme other = chosen == Theme::dark ? Theme::light : Theme::dark;
    for (const Theme theme : {chosen, other}) {
        if (auto sheet = load_theme(theme, app_root)) {
            return *sheet;
        }
        say_on_standard_error("impossible de lire le fichier de thème " +
                              path_for_display(theme_file(theme, app_root)));
    }
    return {};
}

} // namespace quorvia
