#include "ui/settings_window.h"

#include "core/startup_manager.h"
#include "platform/login_wording.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorvia {

SettingsWindow::SettingsWindow(ConfigManager& config, QWidget* parent, RunKeyStore* run_key)
    : QWidget(parent), _config(config), _run_key(run_key ? *run_key : default_run_key_store()) {
    setWindowTitle(QString::fromUtf8("Paramètres — Quorvia"));
    setObjectName("SettingsWindow");
    setFixedSize(350, 250);
    _build_ui();
    _load_from_config();
}

void SettingsWindow::_build_ui() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->setSpacing(12);

    auto* title = new QLabel(QString::fromUtf8("Paramètres"), this);
    title->setObjectName("SettingsTitle");
    layout->addWidget(title);

    auto* theme_row = new QHBoxLayout();
    auto* theme_label = new QLabel(QString::fromUtf8("Thème :"), this);
    theme_label->setObjectName("SettingsLabel");
    theme_row->addWidget(theme_label, 0);
    _theme_combo = new QComboBox(this);
    _theme_combo->addItem("Sombre", QStringLiteral("dark"));
    _theme_combo->addItem("Clair", QStringLiteral("light"));
    theme_row->addWidget(_theme_combo, 1);
    layout->addLayout(theme_row);

    _startup_check = new QCheckBox(QString::fromUtf8(launch_at_login_label()), this);
    layout->addWidget(_startup_check);

    layout->addStretch(1);

    auto* button_row = new QHBoxLayout();
    button_row->addStretch(1);
    auto* close_button = new QPushButton("Fermer", this);
    close_button->setObjectName("SettingsCloseBtn");
    connect(close_button, &QPushButton::clicked, this, &QWidget::close);
    button_row->addWidget(close_button);
    layout->addLayout(button_row);

    connect(_theme_combo, &QComboBox::currentIndexChanged, this, &SettingsWindow::_on_theme_index_changed);
    connect(_startup_check, &QCheckBox::stateChanged, this, &SettingsWindow::_on_startup_state_changed);
}

void SettingsWindow::_load_from_config() {
    const Json theme = _config.get("theme");
    const bool light = theme.is_string() && theme.get_ref<const std::string&>() == "light";
    _theme_combo->blockSignals(true);
    _theme_combo->setCurrentIndex(light ? 1 : 0);
    _theme_combo->blockSignals(false);

    const Json launch = _config.get("launch_at_startup");
    _startup_check->blockSignals(true);
    _startup_check->setChecked(!is_empty_value(&launch));
    _startup_check->blockSignals(false);
}

void SettingsWindow::apply_theme(const QString& qss) {
    setStyleSheet(qss);
}

void SettingsWindow::_on_theme_index_changed(int /*index*/) {
    const QString theme = _theme_combo->currentData().toString();
    if (theme != "dark" && theme != "light") {
        return;
    }
    if (!_config.set("theme", theme.toStdString()).ok()) {
        return;
    }
    Q_EMIT theme_changed(theme);
}

void SettingsWindow::_on_startup_state_changed(int /*state*/) {
    const bool enabled = _startup_check->isChecked();
    if (!_config.set("launch_at_startup", enabled).ok()) {
        return;
    }
    if (enabled) {
        (void)enable_startup(_run_key);
    } else {
        disable_startup(_run_key);
    }
}

} // namespace quorvia
