#pragma once

#include "core/config_manager.h"
#include "core/delay_timer.h"
#include "core/foreground_app.h"
#include "core/foreground_platform.h"
#include "core/global_shortcut.h"
#include "core/menu_reader.h"
#include "core/menu_sheets.h"
#include "core/modifier_hold.h"
#include "core/modifier_watch.h"
#include "core/overlay_display.h"
#include "core/overlay_handling.h"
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
#include <functional>
#include <memory>
#include <optional>
#include <map>
#include <set>
#include <vector>
#include <string>

class QApplication;
class QWidget;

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
    OverlayHandling overlay_handling = OverlayHandling::window_manager; // who places and raises the overlay
    // Where the catalogue keeps what its files claim from one start to the next; none in tests.
    std::optional<std::filesystem::path> claims_cache = std::nullopt;
    MenuReader* menus = nullptr;                 // applications' own menus, for those no file knows
};

// Builds every long-lived component once, in start-up order, wires them and keeps them until the end.
class ShellController : public QObject {
    Q_OBJECT

public:
    // How the start waits for the overlay's first picture before the rest (the login entry, the tray icon,
    // the modifier keys' watch): given the overlay and what to run after it.
    using FirstPictureWait = std::function<void(QWidget& overlay, std::function<void()> rest)>;

    explicit ShellController(ShellServices services);
    ~ShellController() override;

    // Without a wait everything is made before it returns.
    void start_app(QApplication& app, ConfigManager& config, const QString& qss,
                   const FirstPictureWait& wait = {});

    ShortcutsLoader* catalogue() const { return _catalogue.get(); }
    ShortcutFoldersWatcher* shortcut_watcher() const { return _shortcut_watcher.get(); }
    OverlayWindow* overlay() const { return _overlay.get(); }
    // Made when first asked for: most sessions never open it.
    SettingsWindow* settings_window();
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
    struct Note {
        enum Kind { remark, failure } kind;
        QString text;
    };

    // What the overlay's first picture does not need.
    void _start_beside_the_overlay();
    // Shows the remarks and failures kept for the tray icon, once it is there.
    void _tell_tray();
    void _report_failure(const QString& message);
    // Offers, while the session's accessibility is off, to turn it on so that every toolkit tells its menus.
    void _watch_accessibility();
    ShortcutsLoader::Entry _entry_for(const ForegroundApp& app) const;
    void _on_shortcut_files_changed();
    // Says once for each folder that it holds more shortcut files than are read.
    void _tell_of_folders_cut_short();
    // Says once for each version of a file of the user's folder that the catalogue cannot use why it is not.
    void _tell_of_refused_files();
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
    // How binding the search's shortcut ended, kept for the settings window, which may be made later.
    void _show_search_binding(ShortcutBinding binding, const QString& why_not);
    void _turn_accessibility_on();
    void _show_accessibility_off(bool off);

    ShellServices _services;
    std::unique_ptr<Settings> _settings;
    std::unique_ptr<StartupManager> _startup;
    std::unique_ptr<ShortcutsLoader> _catalogue;
    std::unique_ptr<MenuSheets> _menu_sheets;
    std::unique_ptr<ShortcutFoldersWatcher> _shortcut_watcher;
    std::unique_ptr<OverlayWindow> _overlay;
    std::unique_ptr<SettingsWindow> _settings_window;
    std::unique_ptr<ActiveAppDetector> _detector;
    std::unique_ptr<TrayIconController> _tray;
    // The theme's style sheet now, for a settings window made later.
    QString _qss;
    std::vector<Note> _for_tray;
    // The application whose entry the overlay shows (or shows at the end of a drag), and that entry (null:
    // the waiting message); nothing before the first application is routed.
    std::optional<ForegroundApp> _shown_app;
    ShortcutsLoader::Entry _shown_entry;
    std::set<std::filesystem::path> _told_cut_short;
    std::map<std::filesystem::path, FileIdentity> _told_refused;
    // The desktop the session runs, whose own sheet is shown while the desktop is in front.
    std::string _desktop;
    std::unique_ptr<ModifierHold> _hold;
    OverlayDisplay _display = OverlayDisplay::always;
    bool _modifiers_seen = false;
    std::string _modifiers_why_not;
    ShortcutBinding _search_binding = ShortcutBinding::bound;
    QString _search_why_not;
    bool _accessibility_off = false;
    // The overlay is on the screen only because modifiers are held: it goes when they are released.
    bool _shown_by_hold = false;
    // While the search is open: the window that had the keyboard, and whether the list searched is every
    // application's (none was known).
    std::optional<WindowId> _keyboard_owner;
    bool _searching_every_application = false;
};

} // namespace quorvia
