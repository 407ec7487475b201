#pragma once

#include "core/config_manager.h"
#include "fake_delay_timer.h"
#include "fake_desktop.h"
#include "fake_global_shortcut.h"
#include "fake_modifier_watch.h"
#include "json_compare.h"
#include "fake_startup_registry.h"
#include "main/shell_controller.h"
#include "tests/support/program_texts.h"
#include "tests/support/test_files.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <filesystem>
#include <memory>
#include <optional>

// A started shell over a fixture application root, a fake desktop, a fake login list and a fake keyboard
// and clock, with the settings file in a private APPDATA.
struct ShellFixture {
    static inline const std::filesystem::path program = "/opt/quorvia/bin/quorvia";

    QTemporaryDir root;
    QTemporaryDir appdata;
    quorvia::FakeDesktop desktop;
    quorvia::FakeStartupRegistry registry;
    quorvia::FakeModifierWatch keyboard;
    quorvia::FakeDelayTimer hold_timer;
    quorvia::FakeGlobalShortcut search_shortcut;
    std::unique_ptr<quorvia::ConfigManager> config;
    std::unique_ptr<quorvia::ShellController> shell;

    ShellFixture() {
        qputenv("APPDATA", appdata.path().toUtf8());
        QDir(root.path()).mkpath("data/shortcuts");
        QDir(root.path()).mkpath("ui/themes");
        write("data/shortcuts/notepad.json",
              R"({"app_name": "Bloc-notes", "process_names": ["notepad.exe"],
                  "shortcuts": [{"category": "Fichier", "items": [{"keys": "Ctrl+S", "description": "Enregistrer"}]}]})");
        write("ui/themes/dark.qss", "QWidget#OverlayRoot { background: #111111; }");
        write("ui/themes/light.qss", "QWidget#OverlayRoot { background: #fafafa; }");
    }

    void write(const QString& relative, const QByteArray& bytes) {
        write_file(root.filePath(relative), bytes);
    }

    void store_settings(const QByteArray& json) {
        QDir(appdata.path()).mkpath("Quorvia");
        write_file(settings_path(), json);
    }

    QString settings_path() const { return appdata.filePath("Quorvia/config.json"); }

    // The user's own shortcut files, beside the settings file.
    QString own_folder() const { return appdata.filePath("Quorvia/shortcuts"); }

    void write_own(const QString& name, const QByteArray& bytes) {
        QDir().mkpath(own_folder());
        write_file(own_folder() + '/' + name, bytes);
    }

    // Starts the shell over `config` when the test made it already, else over a new store.
    quorvia::ShellController& start(const QString& qss = {}) {
        if (!config) {
            config = std::make_unique<quorvia::ConfigManager>();
        }
        shell = std::make_unique<quorvia::ShellController>(quorvia::ShellServices{
            desktop.windows, desktop.processes, registry, root.path().toStdString(), "windows",
            kWindowsStartupLabel, [] { return std::optional<std::filesystem::path>(program); }, keyboard,
            hold_timer, search_shortcut});
        shell->start_app(*qApp, *config, qss);
        return *shell;
    }
};
