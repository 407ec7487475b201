// quorvia_screenshots OUTDIR APP_ROOT
// Renders the real windows offscreen with the style sheets of APP_ROOT/ui/themes and the Visual Studio Code
// entry of APP_ROOT/data/shortcuts, and writes one PNG per window, state and theme into OUTDIR.

#include "core/shortcuts_loader.h"
#include "main/theme_loader.h"
#include "platform/executable_path.h"
#include "ui/overlay_window.h"
#include "ui/settings_window.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <filesystem>
#include <string>

namespace quorvia {
namespace {

// Lays out and paints pending work so the grab shows the window as a user would see it.
void settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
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

// The settings window reads its choices from a settings file: one is written for each theme in a private
// folder, so the selector shows the theme of the picture and the user's own settings are never touched.
bool write_settings(const QTemporaryDir& appdata, const std::string& theme) {
    QDir(appdata.path()).mkpath("Quorvia");
    QFile file(QDir(appdata.path()).filePath("Quorvia/config.json"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return false;
    }
    const std::string json = R"({"theme": ")" + theme + R"(", "launch_at_startup": true})";
    return file.write(json.data(), static_cast<qint64>(json.size())) == static_cast<qint64>(json.size());
}

int render_all(const QDir& out, const std::filesystem::path& root, const QTemporaryDir& appdata) {
    const ShortcutsLoader catalogue(root / "data" / "shortcuts");
    const auto entry = catalogue.get_shortcuts("Code.exe");
    if (!entry) {
        std::fprintf(stderr, "quorvia_screenshots: no entry for Code.exe under %s\n",
                     path_to_utf8(root / "data" / "shortcuts").c_str());
        return 1;
    }
    bool ok = true;
    for (const std::string theme : {"dark", "light"}) {
        const auto qss = load_theme(theme, root);
        if (!qss) {
            std::fprintf(stderr, "quorvia_screenshots: cannot read %s\n",
                         path_to_utf8(root / "ui" / "themes" / (theme + ".qss")).c_str());
            return 1;
        }
        const QString prefix = QString::fromStdString(theme);

        OverlayWindow overlay(nullptr, QPoint(0, 0));
        overlay.apply_theme(*qss);
        overlay.update_shortcuts(*entry);
        ok = save(overlay, out, "overlay-" + prefix + "-shortcuts.png") && ok;
        overlay.show_idle_state();
        ok = save(overlay, out, "overlay-" + prefix + "-waiting.png") && ok;

        if (!write_settings(appdata, theme)) {
            std::fprintf(stderr, "quorvia_screenshots: cannot write a settings file in %s\n",
                         qPrintable(appdata.path()));
            return 1;
        }
        ConfigManager config;
        SettingsWindow settings(config);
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
    qputenv("APPDATA", appdata.path().toUtf8());

    QApplication app(argc, argv);
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(out.path())) {
        std::fprintf(stderr, "quorvia_screenshots: cannot create %s\n", argv[1]);
        return 1;
    }
    return quorvia::render_all(out, std::filesystem::path(argv[2]), appdata);
}
