// quorvia_screenshots OUTDIR APP_ROOT
// Renders the real windows offscreen with the style sheets of APP_ROOT/ui/themes and the Visual Studio Code
// entry of APP_ROOT/data/shortcuts (whole, and narrowed as while Ctrl and Maj are held), and writes one PNG
// per window, state and theme into OUTDIR.

#include "core/config_manager.h"
#include "core/modifier_narrowing.h"
#include "core/settings.h"
#include "core/shortcuts_loader.h"
#include "core/startup_manager.h"
#include "core/text.h"
#include "core/theme.h"
#include "ui/overlay_window.h"
#include "ui/settings_window.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <filesystem>
#include <string>

namespace quorvia {
namespace {

// Lays out and paints pending work so the grab shows the window as a user would see it: a few turns of
// the event loop, as some changes come in steps (a scroll bar goes away once the new list is measured).
void settle() {
    for (int turn = 0; turn < 3; ++turn) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents();
    }
}

bool save(QWidget& window, const QDir& out, const QString& name) {
    settle();
    const QString path = out.filePath(name);
    if (!window.grab().save(path, "PNG")) {
        std::fprintf(stderr, "quorvia_screenshots: cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

// The pictures show the launch-at-login box ticked; nothing is registered anywhere.
class PictureStartupRegistry final : public StartupRegistry {
public:
    bool is_enabled() override { return true; }
    Status enable(const std::filesystem::path&) override { return Status::success(); }
    Status disable() override { return Status::success(); }
};

int render_all(const QDir& out, const std::filesystem::path& root, const QTemporaryDir& appdata) {
    const ShortcutsLoader catalogue({root / "data" / "shortcuts"}, "windows");
    const auto entry = catalogue.get_shortcuts("Code.exe");
    if (!entry) {
        std::fprintf(stderr, "quorvia_screenshots: no entry for Code.exe under %s\n",
                     path_for_display(root / "data" / "shortcuts").c_str());
        return 1;
    }
    bool ok = true;
    for (const Theme theme : {Theme::dark, Theme::light}) {
        const auto qss = load_theme(theme, root);
        if (!qss) {
            std::fprintf(stderr, "quorvia_screenshots: cannot read %s\n",
                         path_for_display(theme_file(theme, root)).c_str());
            return 1;
        }
        const QString prefix = QString::fromUtf8(theme_name(theme).data(), theme_name(theme).size());

        OverlayWindow overlay(nullptr, QPoint(0, 0));
        overlay.apply_theme(*qss);
        overlay.update_shortcuts(*entry);
        ok = save(overlay, out, "overlay-" + prefix + "-shortcuts.png") && ok;
        const ModifierSet held = ModifierKey::ctrl | ModifierKey::maj;
        overlay.narrow([held](const ShortcutRow& row) { return made_with(row.keys, held); },
                       held_title_note(held), nothing_made_with(held));
        ok = save(overlay, out, "overlay-" + prefix + "-held.png") && ok;
        overlay.widen();
        overlay.show_idle_state();
        ok = save(overlay, out, "overlay-" + prefix + "-waiting.png") && ok;

        // Settings in a private folder, so the selector shows the theme of the picture and the user's own
        // settings are never touched.
        const std::filesystem::path private_folder = appdata.path().toStdString();
        ConfigManager config(SettingsLocation{private_folder / "Quorvia" / "config.json", std::nullopt});
        Settings values(config);
        (void)values.set(setting::theme, theme);
        PictureStartupRegistry registry;
        StartupManager startup(values, registry, [] { return std::nullopt; });
        SettingsWindow settings(values, startup,
                                QString::fromUtf8("Lancer QuorviaApp au démarrage de Windows"));
        settings.apply_theme(*qss);
        settings.show();
        ok = save(settings, out, "settings-" + prefix + ".png") && ok;
    }
    return ok ? 0 : 1;
}

} // namespace
} // namespace quorvia

int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: quorvia_screenshots OUTDIR APP_ROOT\n"
                             "  APP_ROOT holds ui/themes and data/shortcuts (the source tree will do)\n");
        return 2;
    }
    // Rendered without a display, so the pictures do not depend on the desktop they are made on.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir appdata;
    if (!appdata.isValid()) {
        std::fprintf(stderr, "quorvia_screenshots: cannot create a temporary folder\n");
        return 1;
    }

    QApplication app(argc, argv);
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(out.path())) {
        std::fprintf(stderr, "quorvia_screenshots: cannot create %s\n", argv[1]);
        return 1;
    }
    return quorvia::render_all(out, std::filesystem::path(argv[2]), appdata);
}
