#pragma once

#include "core/config_manager.h"
#include "platform/run_key_store.h"

#include <QWidget>

class QCheckBox;
class QComboBox;

namespace quorvia {

// Theme and launch-at-login choices; each takes effect and is saved the moment it is made.
class SettingsWindow : public QWidget {
    Q_OBJECT

public:
    explicit SettingsWindow(ConfigManager& config, QWidget* parent = nullptr, RunKeyStore* run_key = nullptr);

    void apply_theme(const QString& qss);

Q_SIGNALS:
    void theme_changed(const QString& theme);

private:
    void _build_ui();
    void _load_from_config();
    void _on_theme_index_changed(int index);
    void _on_startup_state_changed(int state);

    ConfigManager& _config;
    RunKeyStore& _run_key;
    QComboBox* _theme_combo = nullptr;
    QCheckBox* _startup_check = nullptr;
};

} // namespace quorvia
