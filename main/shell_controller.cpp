#include "main/shell_controller.h"

#include "core/app_detector.h"
#include "core/app_root.h"
#include "core/startup_manager.h"
#include "core/window_position.h"
#include "main/theme_loader.h"
#include "ui/overlay_window.h"
#include "ui/settings_window.h"
#include "ui/tray_icon.h"

#include <QApplication>

namespace quorvia {

ShellController::ShellController(ShellServices services) : _services(std::move(services)) {}

ShellController::~ShellController() {
    // The icon and the detector refer to the windows: they go first.
    _tray.reset();
    _detector.reset();
}

std::filesystem::path ShellController::_root() const {
    return _services.app_root.empty() ? _app_root() : _services.app_root;
}

void ShellController::_start_app(QApplication& /*app*/, ConfigManager& config, const QString& qss) {
    RunKeyStore& run_key = _services.run_key ? *_services.run_key : default_run_key_store();

    // A login entry that cannot be written must not keep the program from starting.
    const Json launch_at_startup = config.get("launch_at_startup");
    if (!is_empty_value(&launch_at_startup)) {
        (void)enable_startup(run_key);
    } else {
        disable_startup(run_key);
    }

    _catalogue = std::make_unique<ShortcutsLoader>(_root() / "data" / "shortcuts");

    _overlay = std::make_unique<OverlayWindow>(nullptr, saved_position_from(config.get("window_position")));
    _overlay->apply_theme(qss);

    _settings = std::make_unique<SettingsWindow>(config, nullptr, &run_key);
    _settings->apply_theme(qss);
    connect(_settings.get(), &SettingsWindow::theme_changed, this, &ShellController::on_theme_changed);

    connect(_overlay.get(), &OverlayWindow::position_changed, this,
            [&config](int x, int y) { (void)config.set("window_position", position_value(x, y)); });

    _detector = std::make_unique<ActiveAppDetector>(100, nullptr, _services.foreground);

    _tray = std::make_unique<TrayIconController>(*_overlay, *_settings);

    // Connected before the start: the first poll reports synchronously, and only once.
    connect(_detector.get(), &ActiveAppDetector::active_process_changed, this,
            &ShellController::on_process_changed);
    _detector->start();
}

void ShellController::on_process_changed(const QString& process_name) {
    if (const auto entry = _catalogue->get_shortcuts(process_name.toStdString())) {
        _overlay->update_shortcuts(*entry);
    } else {
        _overlay->show_idle_state();
    }
}

void ShellController::on_theme_changed(const QString& new_theme) {
    const auto sheet = load_theme(new_theme.toStdString(), _root());
    if (!sheet) {
        return;
    }
    _overlay->apply_theme(*sheet);
    _settings->apply_theme(*sheet);
}

} // namespace quorvia
