#pragma once

#include "core/global_shortcut.h"
#include "core/overlay_display.h"
#include "core/settings.h"
#include "core/startup_manager.h"
#include "core/theme.h"

#include <QWidget>

#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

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
    // How binding the search's shortcut ended, said under its field; `why_not`: why no program can bind
    // one on this desktop, when none can (the field is then not offered).
    void show_search_shortcut_binding(ShortcutBinding binding, const QString& why_not);

Q_SIGNALS:
    void theme_changed(quorvia::Theme theme);
    void overlay_display_changed(quorvia::OverlayDisplay display);
    // What failed, in a sentence for the user.
    void choice_failed(const QString& message);
    // The search's shortcut chosen and saved (none: turned off).
    void search_shortcut_changed(const std::optional<quorvia::KeyCombination>& keys);
    // The user is typing a new shortcut into the field: the one bound must let those keys through.
    void search_shortcut_recording(bool recording);

private:
    void _build_ui(const QString& startup_label);
    void _load_from_config();
    void _on_theme_index_changed(int index);
    void _on_display_index_changed(int index);
    void _on_startup_state_changed(int state);
    void _show_theme(Theme theme);
    void _show_display(OverlayDisplay display);
    void _show_startup_choice(bool enabled);
    void _build_search_shortcut_row(QVBoxLayout* layout);
    void _show_search_shortcut(const std::optional<KeyCombination>& keys);
    void _choose_search_shortcut(const std::optional<KeyCombination>& keys);

    Settings& _settings;
    StartupManager& _startup;
    QComboBox* _theme_combo = nullptr;
    QComboBox* _display_combo = nullptr;
    QLabel* _display_note = nullptr;
    QCheckBox* _startup_check = nullptr;
    class ShortcutKeyField* _search_edit = nullptr;
    QPushButton* _search_off = nullptr;
    QLabel* _search_note = nullptr;
};

} // namespace quorvia
