#pragma once

#include "core/config_manager.h"
#include "core/delay_timer.h"
#include "core/foreground_app.h"
#include "core/foreground_platform.h"
#include "core/global_shortcut.h"
#include "core/modifier_hold.h"
#include "core/modifier_watch.h"
#include "core/overlay_display.h"
#include "core/process_platform.h"
#include "core/settings.h"
#include "core/shortcut_folders_watcher.h"
#include "core/shortcuts_loader.h"
#include "core/startup_manager.h"
#include "core/startup_registry.h"
#include "core/theme.h"

#include <QObject>
#include <QString>

#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>

class QApplication;

namespace quorvia {

class ActiveAppDetector;
class OverlayWindow;
class SettingsWindow;
class TrayIconController;

// What the shell takes from its surroundings: main() hands in the real window system, processes, login
// list, keyboard and clock, tests hand in fakes and fixture folders.
struct ShellServices {
    ForegroundPlatform& foreground;
    ProcessPlatform& processes;
    StartupRegistry& startup;
    std::filesystem::path app_root;
    std::string platform_name;                   // "windows" or "linux"
    QString startup_label;                       // the settings window's launch-at-login text
    StartupManager::ExecutableSource executable; // the file a login entry starts
    ModifierWatch& modifiers;                    // the modifier keys the user holds
    DelayTimer& hold_timer;                      // the wait before held modifiers narrow the list
    GlobalShortcut& search_shortcut;             // the keys that open the search from any window
};

// Builds every long-lived component once, in start-up order, wires them and keeps them until the end.
class ShellController : public QObject {
    Q_OBJECT

public:
    explicit ShellController(ShellServices services);
    ~ShellController() override;

    void start_app(QApplication& app, ConfigManager& config, const QString& qss);

    ShortcutsLoader* catalogue() const { return _catalogue.get(); }
    ShortcutFoldersWatcher* shortcut_watcher() const { return _shortcut_watcher.get(); }
    OverlayWindow* overlay() const { return _overlay.get(); }
    SettingsWindow* settings_window() const { return _settings_window.get(); }
    ActiveAppDetector* detector() const { return _detector.get(); }
    TrayIconController* tray() const { return _tray.get(); }

public Q_SLOTS:
    void on_process_changed(const quorvia::ForegroundApp& app);
    void on_theme_changed(quorvia::Theme new_theme);
    void on_overlay_display_changed(quorvia::OverlayDisplay display);
    // Another start of the program asked for the overlay: shown and raised, as from the tray icon's menu.
    void show_overlay_on_request();
    // The search: opened with the keyboard, taken from the window that has it and given back at the end.
    void open_search();
    // The global shortcut's press: opens the search, or ends it when it is open.
    void toggle_search();

private:
    void _report_failure(const QString& message);
    ShortcutsLoader::Entry _entry_for(const ForegroundApp& app) const;
    void _on_shortcut_files_changed();
    // Says once for each folder that it holds more shortcut files than are read.
    void _tell_of_folders_cut_short();
    // Renders the application shown again from the catalogue as it now reads, when that changes the view.
    void _show_again();
    // The modifier keys: what the route saw, the modifiers that count as held, and whether the overlay is
    // shown only while they are.
    void _on_modifier_event(const ModifierEvent& event);
    void _on_held_changed(ModifierSet held);
    // A rendering shows the whole list: while modifiers count as held, it is narrowed to them again.
    void _narrow_to_held();
    bool _shows_while_held() const;
    void _apply_display();
    // Ends the search; `give_back`: the keyboard goes back to the window that had it at the opening.
    void _close_search(bool give_back);
    void _on_search_text(const QString& text);
    // Binds the stored shortcut (none: nothing) and says in the settings window how that ended.
    void _bind_search_shortcut();

    ShellServices _services;
    std::unique_ptr<Settings> _settings;
    std::unique_ptr<StartupManager> _startup;
    std::unique_ptr<ShortcutsLoader> _catalogue;
    std::unique_ptr<ShortcutFoldersWatcher> _shortcut_watcher;
    std::unique_ptr<OverlayWindow> _overlay;
    std::unique_ptr<SettingsWindow> _settings_window;
    std::unique_ptr<ActiveAppDetector> _detector;
    std::unique_ptr<TrayIconController> _tray;
    // The application whose entry the overlay shows (or shows at the end of a drag), and that entry (null:
    // the waiting message); nothing before the first application is routed.
    std::optional<ForegroundApp> _shown_app;
    ShortcutsLoader::Entry _shown_entry;
    std::set<std::filesystem::path> _told_cut_short;
    std::unique_ptr<ModifierHold> _hold;
    OverlayDisplay _display = OverlayDisplay::always;
    bool _modifiers_seen = false;
    std::string _modifiers_why_not;
    // The overlay is on the screen only because modifiers are held: it goes when they are released.
    bool _shown_by_hold = false;
    // While the search is open: the window that had the keyboard, and whether the list searched is every
    // application's (none was known).
    std::optional<WindowId> _keyboard_owner;
    bool _searching_every_application = false;
};

} // namespace quorvia
