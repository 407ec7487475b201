#pragma once

#include "core/overlay_display.h"
#include "core/settings.h"
#include "core/startup_manager.h"
#include "core/theme.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;

namespace quorvia {

// Theme, overlay display and launch-at-login choices; each takes effect and is saved the moment it is made.
// A choice that cannot be saved or applied is undone on screen and reported through choice_failed.
class SettingsWindow : public QWidget {
    Q_OBJECT

public:
    // `startup_label` is the check box's text, in the words of the system the program runs on.
    SettingsWindow(Settings& settings, StartupManager& startup, const QString& startup_label,
                   QWidget* parent = nullptr);

    void apply_theme(const QString& qss);
    // Whether the modifier keys can be seen on this desktop: when they cannot, the overlay display cannot
    // follow them and its choice is not offered; `why_not` says why, under it.
    void show_modifiers_seen(bool seen, const QString& why_not);
    // Whether the session's accessibility is off, so that some applications' menus cannot be read: then
    // the window offers to turn it on.
    void show_accessibility_off(bool off);

Q_SIGNALS:
    void theme_changed(quorvia::Theme theme);
    void overlay_display_changed(quorvia::OverlayDisplay display);
    // What failed, in a sentence for the user.
    void choice_failed(const QString& message);
    // The user asks for the session's accessibility to be turned on.
    void accessibility_requested();

private:
    void _build_ui(const QString& startup_label);
    QWidget* _build_accessibility_offer();
    void _load_from_config();
    void _on_theme_index_changed(int index);
    void _on_display_index_changed(int index);
    void _on_startup_state_changed(int state);
    void _show_theme(Theme theme);
    void _show_display(OverlayDisplay display);
    void _show_startup_choice(bool enabled);

    Settings& _settings;
    StartupManager& _startup;
    QComboBox* _theme_combo = nullptr;
    QComboBox* _display_combo = nullptr;
    QLabel* _display_note = nullptr;
    QCheckBox* _startup_check = nullptr;
    QWidget* _accessibility_offer = nullptr;
};

} // namespace quorvia
