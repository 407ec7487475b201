#include "main/shell_controller.h"

#include "core/app_detector.h"
#include "core/modifier_narrowing.h"
#include "core/shortcut_search.h"
#include "core/settings_location.h"
#include "core/sheet_limits.h"
#include "core/session_desktop.h"
#include "core/standard_error.h"
#include "core/text.h"
#include "ui/overlay_window.h"
#include "ui/settings_window.h"
#include "ui/tray_icon.h"

#include <QApplication>

#include <utility>

namespace quorvia {

ShellController::ShellController(ShellServices services) : _services(std::move(services)) {}

ShellController::~ShellController() {
    // The icon, the detector, the shortcut and the modifier keys refer to the windows: they go first.
    _services.search_shortcut.watch_presses({});
    _services.search_shortcut.unbind();
    _services.modifiers.watch({});
    _hold.reset();
    _services.foreground.watch_notices({});
    _tray.reset();
    _detector.reset();
}

void ShellController::start_app(QApplication& /*app*/, ConfigManager& config, const QString& qss,
                                const FirstPictureWait& wait) {
    _settings = std::make_unique<Settings>(config);
    _qss = qss;
    _startup = std::make_unique<StartupManager>(*_settings, _services.startup, _services.executable);

    // The user's own files come last, so that a name they claim wins over the shipped files. Watched before
    // they are read, so that a change made while they are read is not lost.
    std::vector<std::filesystem::path> shortcut_folders{_services.app_root / "data" / "shortcuts"};
    if (config.path()) {
        shortcut_folders.push_back(user_shortcuts_folder(*config.path()));
    }
    _shortcut_watcher = std::make_unique<ShortcutFoldersWatcher>(shortcut_folders);
    connect(_shortcut_watcher.get(), &ShortcutFoldersWatcher::folders_changed, this,
            &ShellController::_on_shortcut_files_changed);
    connect(_shortcut_watcher.get(), &ShortcutFoldersWatcher::watching_unavailable, this,
            [this](const QString& why) {
                _report_failure(QString::fromUtf8("Les changements des fichiers de raccourcis ne peuvent pas "
                                                  "être suivis : ") +
                                why + QString::fromUtf8(". Quorvia relit leurs dossiers chaque seconde."));
            });
    _catalogue =
        std::make_unique<ShortcutsLoader>(shortcut_folders, _services.platform_name,
                                          std::vector(shortcut_folders.begin() + 1, shortcut_folders.end()),
                                          _services.claims_cache);
    _desktop = session_desktop(session_clues(_services.platform_name));

    _display = _settings->get(setting::overlay_display);
    _modifiers_seen = _services.modifiers.sees_modifiers();
    _overlay = std::make_unique<OverlayWindow>(nullptr, _settings->get(setting::window_position),
                                               _shows_while_held() ? OverlayWindow::Start::hidden
                                                                   : OverlayWindow::Start::shown,
                                               _services.overlay_handling);
    _overlay->apply_theme(qss);
    // A search opened by `--search` before the rest has started narrows from its first letter.
    connect(_overlay.get(), &OverlayWindow::search_text_changed, this, &ShellController::_on_search_text);
    connect(_overlay.get(), &OverlayWindow::search_left, this,
            [this](bool by_escape) { _close_search(by_escape); });
    connect(_overlay.get(), &OverlayWindow::position_changed, this, [this](int x, int y) {
        if (const Status saved =
                _settings->set(setting::window_position, std::optional<QPoint>(QPoint(x, y)));
            !saved) {
            say_on_standard_error(saved.error());
        }
    });

    if (_services.menus) {
        _menu_sheets = std::make_unique<MenuSheets>(*_services.menus, _services.processes);
        _menu_sheets->on_read([this](ProcessId pid) {
            if (_shown_app && _shown_app->pid == pid) {
                _show_again();
            }
        });
    }

    _detector = std::make_unique<ActiveAppDetector>(_services.foreground, _services.processes);
    // What the user should know of this desktop, said once on standard error and kept in the tooltip.
    _services.foreground.watch_notices([this](const std::string& sentence) {
        say_on_standard_error(sentence);
        _for_tray.push_back({Note::remark, QString::fromStdString(sentence)});
        _tell_tray();
    });
    // Connected before the start: the first poll reports synchronously, and only once.
    connect(_detector.get(), &ActiveAppDetector::active_process_changed, this,
            &ShellController::on_process_changed);
    _detector->start();
    _hold = std::make_unique<ModifierHold>(_services.hold_timer,
                                           [this](ModifierSet held) { _on_held_changed(held); });

    if (wait) {
        wait(*_overlay, [this] { _start_beside_the_overlay(); });
    } else {
        _start_beside_the_overlay();
    }
}

void ShellController::_start_beside_the_overlay() {
    // A login entry that cannot be written must not keep the program from starting.
    if (const Status applied = _startup->apply_stored_choice(); !applied) {
        say_on_standard_error(applied.error());
    }

    _modifiers_why_not = _services.modifiers.why_not();
    _tray = std::make_unique<TrayIconController>(*_overlay,
                                                 [this]() -> SettingsWindow& { return *settings_window(); });
    _tell_tray();
    _tell_of_folders_cut_short();
    _tell_of_refused_files();
    if (_services.menus) {
        _watch_accessibility();
    }

    _services.modifiers.watch([this](const ModifierEvent& event) { _on_modifier_event(event); });

    connect(_tray.get(), &TrayIconController::search_requested, this, &ShellController::open_search);
    _services.search_shortcut.watch_presses([this] { toggle_search(); });
    _bind_search_shortcut();
}

void ShellController::_bind_search_shortcut() {
    const QString why_not = QString::fromStdString(_services.search_shortcut.why_not());
    const auto keys = _settings->get(setting::search_shortcut);
    if (!why_not.isEmpty() || !keys) {
        _services.search_shortcut.unbind();
        _show_search_binding(ShortcutBinding::bound, why_not);
        return;
    }
    _services.search_shortcut.bind(*keys, [this](ShortcutBinding binding) { _show_search_binding(binding, {}); });
}

void ShellController::_show_search_binding(ShortcutBinding binding, const QString& why_not) {
    _search_binding = binding;
    _search_why_not = why_not;
    if (_settings_window) {
        _settings_window->show_search_shortcut_binding(binding, why_not);
    }
}

void ShellController::open_search() {
    if (_overlay->is_searching()) {
        return;
    }
    _keyboard_owner = _services.foreground.foreground_window();
    _searching_every_application = !_shown_entry;
    if (_searching_every_application) {
        _overlay->update_shortcuts(every_application_sheet(_catalogue->every_sheet()),
                                   OverlayWindow::Reveal::never);
    } else {
        _overlay->widen();
    }
    _overlay->open_search();
    // Where the window manager holds back a window that asks for the keyboard itself.
    _services.foreground.give_keyboard_to(WindowId{_overlay->winId(), WindowId::Kind::handle});
}

void ShellController::toggle_search() {
    if (_overlay->is_searching()) {
        _close_search(true);
    } else {
        open_search();
    }
}

void ShellController::_on_search_text(const QString& text) {
    const QStringList words = search_words(text);
    if (words.isEmpty()) {
        _overlay->widen();
        return;
    }
    _overlay->narrow([words](const ShortcutRow& row) { return row_matches(row, words); }, QString(),
                     nothing_found(text));
}

void ShellController::_close_search(bool give_back) {
    if (!_overlay->is_searching()) {
        return;
    }
    // Given back while the overlay still takes keys: under Wine a window that stops taking them while it is
    // the active one is handed to the window manager, and does not get the keyboard at the next search.
    const auto owner = std::exchange(_keyboard_owner, std::nullopt);
    if (give_back && owner) {
        _services.foreground.give_keyboard_to(*owner);
    }
    _overlay->close_search();
    if (std::exchange(_searching_every_application, false)) {
        if (_shown_entry) {
            _overlay->update_shortcuts(*_shown_entry, OverlayWindow::Reveal::never);
        } else {
            _overlay->show_idle_state(OverlayWindow::Reveal::never);
        }
    }
    // Shown by the keys that opened the search, and let go of since, the overlay goes as at their release.
    if (!_hold || _hold->held().empty()) {
        if (std::exchange(_shown_by_hold, false)) {
            _overlay->hide();
        }
        return;
    }
    _narrow_to_held();
}

SettingsWindow* ShellController::settings_window() {
    if (!_settings_window && _startup) {
        _settings_window = std::make_unique<SettingsWindow>(*_settings, *_startup, _services.startup_label);
        _settings_window->apply_theme(_qss);
        _settings_window->show_modifiers_seen(_modifiers_seen, QString::fromStdString(_modifiers_why_not));
        connect(_settings_window.get(), &SettingsWindow::theme_changed, this,
                &ShellController::on_theme_changed);
        connect(_settings_window.get(), &SettingsWindow::overlay_display_changed, this,
                &ShellController::on_overlay_display_changed);
        connect(_settings_window.get(), &SettingsWindow::choice_failed, this,
                &ShellController::_report_failure);
        _settings_window->show_search_shortcut_binding(_search_binding, _search_why_not);
        connect(_settings_window.get(), &SettingsWindow::search_shortcut_changed, this,
                [this] { _bind_search_shortcut(); });
        connect(_settings_window.get(), &SettingsWindow::search_shortcut_recording, this,
                [this](bool recording) {
                    // The keys typed into the field must reach it, also the ones bound now.
                    if (recording) {
                        _services.search_shortcut.unbind();
                    } else {
                        _bind_search_shortcut();
                    }
                });
        _settings_window->show_accessibility_off(_accessibility_off);
        connect(_settings_window.get(), &SettingsWindow::accessibility_requested, this,
                &ShellController::_turn_accessibility_on);
    }
    return _settings_window.get();
}

void ShellController::_tell_tray() {
    if (!_tray) {
        return;
    }
    for (const Note& note : std::exchange(_for_tray, {})) {
        if (note.kind == Note::remark) {
            _tray->add_note(note.text);
        } else {
            _tray->show_failure(note.text);
        }
    }
}

void ShellController::on_process_changed(const ForegroundApp& app) {
    auto entry = _entry_for(app);
    // A new title of the same window with the same sheet changes nothing in view.
    if (_shown_app && _shown_app->names == app.names && _shown_app->desktop == app.desktop && entry &&
        entry == _shown_entry) {
        _shown_app = app;
        return;
    }
    // The desktop without a sheet of its own leaves the last application's in view. While the search has
    // the keyboard, the desktop in front is the moment the keyboard passes between two windows: it does not
    // end the search.
    if (app.desktop && (!entry || _overlay->is_searching())) {
        return;
    }
    // The user went to another window: the search ends there, and the keyboard stays with that window.
    _close_search(false);
    _shown_app = app;
    _shown_entry = std::move(entry);
    // Shown only while modifiers are held, the overlay does not come for a new application.
    const auto reveal =
        _shows_while_held() ? OverlayWindow::Reveal::never : OverlayWindow::Reveal::when_hidden;
    if (_shown_entry) {
        _overlay->update_shortcuts(*_shown_entry, reveal);
    } else {
        _overlay->show_idle_state(reveal);
    }
    _narrow_to_held();
}

void ShellController::_watch_accessibility() {
    _services.menus->ask_accessibility([this](bool on) { _show_accessibility_off(!on); });
}

void ShellController::_turn_accessibility_on() {
    if (!_services.menus) {
        return;
    }
    _services.menus->turn_accessibility_on([this](bool turned_on) {
        if (turned_on) {
            _show_accessibility_off(false);
        } else {
            _report_failure(QString::fromUtf8("L'accessibilité de la session n'a pas pu être activée."));
        }
    });
}

void ShellController::_show_accessibility_off(bool off) {
    _accessibility_off = off;
    if (_settings_window) {
        _settings_window->show_accessibility_off(off);
    }
}

ShortcutsLoader::Entry ShellController::_entry_for(const ForegroundApp& app) const {
    if (app.desktop) {
        return _catalogue->desktop_shortcuts(_desktop);
    }
    // The first name the catalogue knows: the executable's own, else the application's whose dialog it is,
    // else one the window system gives; for each, a file for the module the window is wins.
    for (const std::string& name : app.names) {
        if (auto entry = _catalogue->get_shortcuts(name, app.window)) {
            return entry;
        }
    }
    // No file knows it: what its own menus say, once read.
    return _menu_sheets ? _menu_sheets->sheet_for(app.pid) : nullptr;
}

void ShellController::_on_shortcut_files_changed() {
    _catalogue->reload();
    _tell_of_folders_cut_short();
    _tell_of_refused_files();
    if (_services.menus) {
        _watch_accessibility();
    }
    _show_again();
}

void ShellController::_tell_of_folders_cut_short() {
    for (const auto& folder : _catalogue->folders_cut_short()) {
        if (!_told_cut_short.insert(folder).second) {
            continue;
        }
        const std::string name = path_for_display(folder);
        _report_failure(
            QString::fromUtf8("Le dossier « ") + QString::fromUtf8(name.data(), qsizetype(name.size())) +
            QString::fromUtf8(" » contient plus de fichiers de raccourcis que Quorvia n'en lit (au plus ") +
            QString::number(kMaxShortcutFilesPerFolder) + QString::fromUtf8(" fichiers et ") +
            QString::number(kMaxShortcutFolderBytes / (1024 * 1024)) +
            QString::fromUtf8(" Mio par dossier) : les suivants sont ignorés."));
    }
}

void ShellController::_tell_of_refused_files() {
    std::map<std::filesystem::path, FileIdentity> told;
    for (const auto& refused : _catalogue->refused_files()) {
        const auto before = _told_refused.find(refused.path);
        if (before == _told_refused.end() || !(before->second == refused.identity)) {
            const std::string name = path_for_display(refused.path.filename());
            _report_failure(QString::fromUtf8("Fichier de raccourcis ignoré : ") +
                            QString::fromStdString(name) + QString::fromUtf8(", ") +
                            QString::fromStdString(refused.problem));
        }
        told.emplace(refused.path, refused.identity);
    }
    // A file mended, or gone, is told of again when it goes wrong again.
    _told_refused = std::move(told);
}

void ShellController::_show_again() {
    if (!_shown_app) {
        return;
    }
    auto entry = _entry_for(*_shown_app);
    const bool same = entry == _shown_entry || (entry && _shown_entry && *entry == *_shown_entry);
    if (same) {
        _shown_entry = std::move(entry);
        return;
    }
    // During a drag the overlay keeps it for the release.
    _shown_entry = std::move(entry);
    if (_shown_entry) {
        _overlay->update_shortcuts(*_shown_entry, OverlayWindow::Reveal::never);
    } else {
        _overlay->show_idle_state(OverlayWindow::Reveal::never);
    }
    _narrow_to_held();
}

void ShellController::_on_modifier_event(const ModifierEvent& event) {
    // A route may start (or stop) seeing the keys while the program runs, or see more of them (a
    // compositor's route taking over from Xwayland's).
    const bool seen = _services.modifiers.sees_modifiers();
    const std::string why_not = _services.modifiers.why_not();
    if (seen != _modifiers_seen || why_not != _modifiers_why_not) {
        _modifiers_why_not = why_not;
        if (_settings_window) {
            _settings_window->show_modifiers_seen(seen, QString::fromStdString(why_not));
        }
    }
    if (seen != _modifiers_seen) {
        _modifiers_seen = seen;
        _apply_display();
    }
    _hold->take(event);
}

void ShellController::_on_held_changed(ModifierSet held) {
    // While the user searches, the list shows what they typed; the keys held count again at the end.
    if (_overlay->is_searching()) {
        return;
    }
    if (held.empty()) {
        _overlay->widen();
        if (std::exchange(_shown_by_hold, false)) {
            _overlay->hide();
        }
        return;
    }
    _narrow_to_held();
    if (_shows_while_held() && !_overlay->isVisible()) {
        // Holding the keys asks for the overlay each time, also after its close button; it does not take
        // the focus.
        _shown_by_hold = true;
        _overlay->show();
        _overlay->raise();
    }
}

void ShellController::_narrow_to_held() {
    if (!_hold || _hold->held().empty() || _overlay->is_searching()) {
        return;
    }
    const ModifierSet held = _hold->held();
    _overlay->narrow([held](const ShortcutRow& row) { return made_with(row.keys, held); },
                     held_title_note(held), nothing_made_with(held));
}

bool ShellController::_shows_while_held() const {
    // Where the keys cannot be seen, an overlay waiting for them would never come.
    return _display == OverlayDisplay::while_modifier_held && _modifiers_seen;
}

void ShellController::on_overlay_display_changed(OverlayDisplay display) {
    _display = display;
    _apply_display();
}

void ShellController::_apply_display() {
    const bool held = _hold && !_hold->held().empty();
    if (_shows_while_held()) {
        if (!held && _overlay->isVisible()) {
            _overlay->hide();
        } else if (held && !_overlay->isVisible()) {
            _shown_by_hold = true;
            _overlay->show();
        }
        return;
    }
    _shown_by_hold = false;
    if (!_overlay->is_user_closed() && !_overlay->isVisible()) {
        _overlay->show();
    }
}

void ShellController::on_theme_changed(Theme new_theme) {
    const auto sheet = load_theme(new_theme, _services.app_root);
    if (!sheet) {
        return;
    }
    _qss = *sheet;
    _overlay->apply_theme(*sheet);
    if (_settings_window) {
        _settings_window->apply_theme(*sheet);
    }
}

void ShellController::show_overlay_on_request() {
    _overlay->show_overlay();
    _overlay->raise();
}

void ShellController::_report_failure(const QString& message) {
    say_on_standard_error(message.toStdString());
    _for_tray.push_back({Note::failure, message});
    _tell_tray();
}

} // namespace quorvia
