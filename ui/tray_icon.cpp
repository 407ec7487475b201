#include "ui/tray_icon.h"

#include "ui/overlay_window.h"
#include "ui/settings_window.h"
#include "ui/theme_icon_probe.h"

#include <QCoreApplication>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QPixmap>

namespace quorvia {

TrayIconController::TrayIconController(OverlayWindow& overlay, SettingsWindow& settings_window,
                                       QObject* parent)
    : QObject(parent), _overlay(overlay), _settings(settings_window), _tray(new QSystemTrayIcon(this)) {
    // Asking Qt costs milliseconds at every start where no theme has the icon; the caches say so first.
    const QString themed = QStringLiteral("applications-office");
    QIcon icon = theme_may_have_icon(themed) ? QIcon::fromTheme(themed) : QIcon();
    if (icon.isNull()) {
        icon = QIcon(build_placeholder_icon());
    }
    _tray->setIcon(icon);
    _tray->setToolTip("QuorviaApp");

    _menu = std::make_unique<QMenu>();
    QAction* show_action = _menu->addAction(QString::fromUtf8("Afficher l'overlay"));
    connect(show_action, &QAction::triggered, this, &TrayIconController::_show_overlay);
    QAction* search_action = _menu->addAction(QString::fromUtf8("Rechercher un raccourci…"));
    connect(search_action, &QAction::triggered, this, &TrayIconController::search_requested);
    QAction* settings_action = _menu->addAction(QString::fromUtf8("Paramètres"));
    connect(settings_action, &QAction::triggered, this, &TrayIconController::_open_settings);
    _menu->addSeparator();
    QAction* quit_action = _menu->addAction("Quitter");
    connect(quit_action, &QAction::triggered, this, &TrayIconController::_quit_app);

    _tray->setContextMenu(_menu.get());
    connect(_tray, &QSystemTrayIcon::activated, this, &TrayIconController::_on_tray_activated);
    _tray->show();
}

TrayIconController::~TrayIconController() {
    // The icon goes first, so it never refers to a menu that is already gone.
    delete _tray;
}

QPixmap TrayIconController::build_placeholder_icon(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor("#7C3AED"));
    painter.drawRoundedRect(QRectF(4, 4, size - 8, size - 8), 8, 8, Qt::AbsoluteSize);
    return pixmap;
}

void TrayIconController::add_note(const QString& note) {
    _tray->setToolTip("QuorviaApp\n" + note);
}

void TrayIconController::show_failure(const QString& message) {
    _tray->showMessage("Quorvia", message, QSystemTrayIcon::Warning, 10000);
}

void TrayIconController::_on_tray_activated(QSystemTrayIcon::ActivationReason reason) {
    if (reason != QSystemTrayIcon::Trigger) {
        return;
    }
    if (_overlay.isVisible()) {
        _overlay.hide();
    } else {
        _overlay.show_overlay();
        _overlay.raise();
    }
}

void TrayIconController::_show_overlay() {
    _overlay.show_overlay();
    _overlay.raise();
}

void TrayIconController::_open_settings() {
    _settings.show();
    _settings.raise();
    _settings.activateWindow();
}

void TrayIconController::_quit_app() {
    QCoreApplication::quit();
}

} // namespace quorvia
