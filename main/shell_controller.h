#pragma once

#include "core/config_manager.h"
#include "core/shortcuts_loader.h"
#include "platform/foreground_platform.h"
#include "platform/run_key_store.h"

#include <QObject>
#include <QString>

#include <filesystem>
#include <memory>

class QApplication;

namespace quorvia {

class ActiveAppDetector;
class OverlayWindow;
class SettingsWindow;
class TrayIconController;

// What the shell takes from its surroundings; tests hand in fakes and fixture folders.
struct ShellServices {
    std::shared_ptr<ForegroundPlatform> foreground; // null: the real window system
    RunKeyStore* run_key = nullptr;                 // null: the real login store
    std::filesystem::path app_root;                 // empty: the real application root
};

// Builds every long-lived component once, in start-up order, wires them and keeps them until the end.
class ShellController : public QObject {
    Q_OBJECT

public:
    explicit ShellController(ShellServices services = {});
    ~ShellController() override;

    void _start_app(QApplication& app, ConfigManager& config, const QString& qss);

    ShortcutsLoader* catalogue() const { return _catalogue.get(); }
    OverlayWindow* overlay() const { return _overlay.get(); }
    SettingsWindow* settings_window() const { return _settings.get(); }
    ActiveAppDetector* detector() const { return _detector.get(); }
    TrayIconController* tray() const { return _tray.get(); }

public Q_SLOTS:
    void on_process_changed(const QString& process_name);
    void on_theme_changed(const QString& new_theme);

private:
    std::filesystem::path _root() const;

    ShellServices _services;
    std::unique_ptr<ShortcutsLoader> _catalogue;
    std::unique_ptr<OverlayWindow> _overlay;
    std::unique_ptr<SettingsWindow> _settings;
    std::unique_ptr<ActiveAppDetector> _detector;
    std::unique_ptr<TrayIconController> _tray;
};

} // namespace quorvia
