// quorvia_wine_render APP_ROOT OUT_DIR
// Renders the program's own windows, with the Windows Qt, the windows platform plugin and the fonts of
// the Wine prefix it runs in, in the states the end-to-end tests meet them: the overlay as it opens, with
// the waiting message, with the entries of notepad.exe and Code.exe and with notepad.exe's narrowed by a held
// Ctrl, with those of LibreOffice's Writer and Calc from the scenarios' own files (tests/wine/fixtures), with
// the sheet notepad's menus must give (tests/wine/menu-sheets),
// and the settings window with its box ticked and cleared, each in both themes. Writes OUT_DIR/NAME.ppm (the
// pixels) and OUT_DIR/NAME.json (every visible text widget in reading order: its kind, its text, its
// rectangle in the window and the part of it that is not scrolled out of view). The tests compare what is on
// the screen with these pixels, and read the texts here, since Wine 8 lets no screen reader into a Qt program
// (see tests/wine/README.md).
#include "core/config_manager.h"
#include "core/modifier_narrowing.h"
#include "core/settings.h"
#include "core/shortcuts_loader.h"
#include "core/startup_manager.h"
#include "core/theme.h"
#include "platform/platform_factory.h"
#include "platform/startup_label.h"
#include "ui/overlay_window.h"
#include "ui/settings_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace quorvia;

LONG WINAPI terminate_on_crash(EXCEPTION_POINTERS*) {
    TerminateProcess(GetCurrentProcess(), 3);
    return EXCEPTION_EXECUTE_HANDLER;
}

void settle() {
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
}

QJsonArray rect_json(const QRect& rect) {
    return QJsonArray{rect.x(), rect.y(), rect.width(), rect.height()};
}

// The part of a widget that its ancestors leave in view, in window coordinates.
QRect visible_rect(const QWidget* widget, const QWidget* window) {
    QRect visible(widget->mapTo(window, QPoint(0, 0)), widget->size());
    for (const QWidget* ancestor = widget->parentWidget(); ancestor && ancestor != window;
         ancestor = ancestor->parentWidget()) {
        visible &= QRect(ancestor->mapTo(window, QPoint(0, 0)), ancestor->size());
    }
    return visible & window->rect();
}

QJsonArray texts_of(const QWidget& window) {
    struct Text {
        QRect rect;
        QJsonObject json;
    };
    std::vector<Text> texts;
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(&window)) {
            continue;
        }
        QString kind;
        QString text;
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            kind = "label";
            text = label->text();
        } else if (auto* box = qobject_cast<QCheckBox*>(widget)) {
            kind = "check box";
            text = box->text();
        } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
            kind = "push button";
            text = button->text();
        } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            kind = "combo box";
            text = combo->currentText();
        } else {
            continue;
        }
        const QRect rect(widget->mapTo(&window, QPoint(0, 0)), widget->size());
        QJsonObject json{{"kind", kind},
                         {"text", text},
                         {"object_name", widget->objectName()},
                         {"rect", rect_json(rect)},
                         {"visible_rect", rect_json(visible_rect(widget, &window))}};
        if (auto* box = qobject_cast<QAbstractButton*>(widget); box && box->isCheckable()) {
            json.insert("checked", box->isChecked());
        }
        texts.push_back({rect, json});
    }
    std::stable_sort(texts.begin(), texts.end(), [](const Text& a, const Text& b) {
        return a.rect.y() != b.rect.y() ? a.rect.y() < b.rect.y() : a.rect.x() < b.rect.x();
    });
    QJsonArray out;
    for (const Text& text : texts) {
        out.append(text.json);
    }
    return out;
}

bool write_ppm(const QImage& source, const QString& path) {
    const QImage image = source.convertToFormat(QImage::Format_RGB888);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return false;
    }
    file.write(QByteArray("P6\n") + QByteArray::number(image.width()) + " " +
               QByteArray::number(image.height()) + "\n255\n");
    for (int y = 0; y < image.height(); ++y) {
        file.write(reinterpret_cast<const char*>(image.constScanLine(y)), image.width() * 3);
    }
    return file.error() == QFile::NoError;
}

bool save(QWidget& window, const QDir& out, const QString& name) {
    settle();
    const QImage image = window.grab().toImage();
    QFile json_file(out.filePath(name + ".json"));
    const QJsonObject json{{"width", image.width()}, {"height", image.height()}, {"texts", texts_of(window)}};
    const bool ok = write_ppm(image, out.filePath(name + ".ppm")) &&
                    json_file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                    json_file.write(QJsonDocument(json).toJson()) > 0;
    std::printf("%s %s\n", ok ? "rendered" : "FAILED", qPrintable(name));
    std::fflush(stdout);
    return ok;
}

// The box of the rendering shows the choice given; nothing is registered anywhere.
class RenderingStartupRegistry final : public StartupRegistry {
public:
    bool is_enabled() override { return true; }
    Status enable(const std::filesystem::path&) override { return Status::success(); }
    Status disable() override { return Status::success(); }
};

int render_all(const std::filesystem::path& root, const QDir& out, const QTemporaryDir& appdata) {
    // The shipped files as the program reads them on this system.
    const ShortcutsLoader catalogue({root / "data" / "shortcuts"}, platform_name());
    bool ok = true;
    for (const Theme theme : {Theme::dark, Theme::light}) {
        const auto qss = load_theme(theme, root);
        if (!qss) {
            std::fprintf(stderr, "quorvia_wine_render: cannot read %s\n",
                         theme_file(theme, root).string().c_str());
            return 1;
        }
        const QString prefix =
            QString::fromUtf8(theme_name(theme).data(), static_cast<int>(theme_name(theme).size()));
        OverlayWindow overlay(nullptr, QPoint(0, 0));
        overlay.apply_theme(*qss);
        ok = save(overlay, out, "overlay-" + prefix + "-start") && ok;
        overlay.show_idle_state();
        ok = save(overlay, out, "overlay-" + prefix + "-idle") && ok;
        for (const char* name : {"notepad.exe", "Code.exe"}) {
            const auto entry = catalogue.get_shortcuts(name);
            if (!entry) {
                std::fprintf(stderr, "quorvia_wine_render: no entry for %s\n", name);
                return 1;
            }
            overlay.update_shortcuts(*entry);
            const QString rendering = "overlay-" + prefix + "-" + QString::fromUtf8(name);
            ok = save(overlay, out, rendering) && ok;
            if (std::string_view(name) == "notepad.exe") {
                // Narrowed as the shell narrows it while the keys count as held.
                const ModifierSet held(ModifierKey::ctrl);
                overlay.narrow([held](const ShortcutRow& row) { return made_with(row.keys, held); },
                               held_title_note(held), nothing_made_with(held));
                ok = save(overlay, out, rendering + "-held-" + modifier_names(held)) && ok;
            }
        }
        // The scenario's own files for the modules of one program, chosen by the end of the window's title.
        const ShortcutsLoader modules({root / "scenario-shortcuts"}, platform_name());
        for (const char* module : {"Writer", "Calc"}) {
            const WindowIdentity window{{"SALFRAME"}, std::string("Sans nom 1 - LibreOffice ") + module};
            const auto entry = modules.get_shortcuts("soffice.exe", window);
            if (!entry) {
                std::fprintf(stderr, "quorvia_wine_render: no entry for LibreOffice %s\n", module);
                return 1;
            }
            overlay.update_shortcuts(*entry);
            ok = save(overlay, out, "overlay-" + prefix + "-libreoffice-" + QString::fromUtf8(module).toLower()) &&
                 ok;
        }
        // What Wine's notepad must show with no file for it: its menus, as written out by hand.
        const ShortcutsLoader menus({root / "scenario-menu-sheets"}, platform_name());
        const auto read = menus.get_shortcuts("notepad.exe");
        if (!read) {
            std::fprintf(stderr, "quorvia_wine_render: no sheet of notepad's menus\n");
            return 1;
        }
        overlay.update_shortcuts(*read);
        ok = save(overlay, out, "overlay-" + prefix + "-notepad-menus") && ok;
        overlay.hide();

        for (const bool launch : {true, false}) {
            // Settings in a private folder, so the window shows the choices of the rendering.
            const std::filesystem::path folder = appdata.path().toStdWString();
            ConfigManager config(SettingsLocation{folder / "Quorvia" / "config.json", std::nullopt});
            Settings values(config);
            if (!values.set(setting::theme, theme) || !values.set(setting::launch_at_startup, launch)) {
                std::fprintf(stderr, "quorvia_wine_render: cannot write a settings file\n");
                return 1;
            }
            RenderingStartupRegistry registry;
            StartupManager startup(values, registry, [] { return std::nullopt; });
            SettingsWindow settings(values, startup, QString::fromUtf8(startup_label()));
            settings.apply_theme(*qss);
            settings.move(0, 0);
            settings.show();
            ok = save(settings, out, "settings-" + prefix + (launch ? "-ticked" : "-cleared")) && ok;
            settings.hide();
        }
    }
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char* argv[]) {
    SetUnhandledExceptionFilter(terminate_on_crash);
    if (argc != 3) {
        std::fprintf(stderr, "usage: quorvia_wine_render APP_ROOT OUT_DIR\n");
        return 2;
    }
    QApplication app(argc, argv);
    QTemporaryDir appdata;
    if (!appdata.isValid()) {
        std::fprintf(stderr, "quorvia_wine_render: cannot create a temporary folder\n");
        return 1;
    }
    const QDir out(QString::fromLocal8Bit(argv[2]));
    if (!QDir().mkpath(out.path())) {
        std::fprintf(stderr, "quorvia_wine_render: cannot create %s\n", argv[2]);
        return 1;
    }
    return render_all(std::filesystem::path(QString::fromLocal8Bit(argv[1]).toStdWString()), out, appdata);
}
