#pragma once

#include <QObject>
#include <QSystemTrayIcon>

#include <memory>

class QMenu;
class QPixmap;

namespace quorvia {

class OverlayWindow;
class SettingsWindow;

// The notification-area icon: a click hides or shows the overlay; its menu re-opens the overlay,
// opens the settings and quits.
class TrayIconController : public QObject {
    Q_OBJECT

public:
    TrayIconController(OverlayWindow& overlay, SettingsWindow& settings_window, QObject* parent = nullptr);
    ~TrayIconController() override;

    static QPixmap build_placeholder_icon(int size = 64);

    // A lasting remark about this desktop, shown under the name in the icon's tooltip.
    void add_note(const QString& note);

    // A passing notice from the icon, for something the user asked for that did not happen.
    void show_failure(const QString& message);

    QSystemTrayIcon* tray() const { return _tray; }
    QMenu* menu() const { return _menu.get(); }

Q_SIGNALS:
    // The menu's "Rechercher un raccourci…".
    void search_requested();

private:
    void _on_tray_activated(QSystemTrayIcon::ActivationReason reason);
    void _show_overlay();
    void _open_settings();
    void _quit_app();

    OverlayWindow& _overlay;
    SettingsWindow& _settings;
    QSystemTrayIcon* _tray;
    std::unique_ptr<QMenu> _menu;
};

} // namespace quorvia
