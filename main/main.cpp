#include "core/app_root.h"
#include "core/config_manager.h"
#include "core/delay_timer.h"
#include "core/settings.h"
#include "core/settings_location.h"
#include "core/standard_error.h"
#include "main/first_picture.h"
#include "main/shell_controller.h"
#include "main/single_instance.h"
#include "main/theme_loader.h"
#include "platform/executable_path.h"
#include "platform/instance_channel.h"
#include "platform/own_window_keyboard.h"
#include "platform/platform_factory.h"
#include "platform/session_setup.h"
#include "platform/startup_label.h"
#include "platform/termination_requests.h"

#include <QApplication>
#include <QTimer>

#include <string_view>

namespace {

// `quorvia --search`: the search opened in the copy that runs, or in this one once started, so that a key
// binding of the desktop can open it.
bool asks_for_search(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--search") {
            return true;
        }
    }
    return false;
}

} // namespace

namespace {

std::optional<std::filesystem::path> claims_cache_file() {
    const auto folder = quorvia::cache_folder();
    return folder ? std::optional(*folder / "file-claims.json") : std::nullopt;
}

} // namespace

int main(int argc, char* argv[]) {
    const bool search = asks_for_search(argc, argv);
    quorvia::ConfigManager config;
    // Read once, now: a package upgrade may replace the running file later, and the login entry must
    // still name the program's path, not the deleted file.
    const auto executable = quorvia::own_executable_path();
    const auto root = quorvia::app_root(executable.value_or(std::filesystem::path()));
    const QString qss =
        quorvia::startup_style_sheet(quorvia::Settings(config).get(quorvia::setting::theme), root);

    quorvia::prepare_gui_session();
    if (const auto problem = quorvia::display_problem()) {
        quorvia::say_on_standard_error("impossible d'afficher les fenêtres : " + *problem + ".");
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setApplicationName("QuorviaApp");

    // A second start hands over to the copy that runs and writes nothing: two copies would show two
    // overlays and two icons, and overwrite each other's choices.
    const QString settings_file =
        config.path() ? QString::fromStdString(config.path()->string()) : QStringLiteral("<none>");
    const QString once_key = settings_file + "\n" + QString::fromStdString(quorvia::desktop_session_key());
    quorvia::SingleInstance instance(
        quorvia::make_instance_channel(quorvia::SingleInstance::channel_name(once_key)));
    if (search) {
        // Started by the user, this copy may hand its right to bring a window to the front on to the copy
        // that runs, whose search then gets the keyboard.
        quorvia::let_running_copy_take_keyboard();
    }
    switch (instance.claim(search ? quorvia::SingleInstance::Request::search
                                  : quorvia::SingleInstance::Request::show)) {
    case quorvia::SingleInstance::Role::first:
        break;
    case quorvia::SingleInstance::Role::handed_over:
        quorvia::say_on_standard_error(search ? "déjà lancé, le programme en cours ouvre sa recherche."
                                              : "déjà lancé, le programme en cours affiche sa fenêtre.");
        return 0;
    case quorvia::SingleInstance::Role::not_answered:
        quorvia::say_on_standard_error("déjà lancé, mais le programme en cours ne répond pas.");
        return 1;
    case quorvia::SingleInstance::Role::unavailable:
        quorvia::say_on_standard_error("aucun dossier privé pour le verrou d'une seule copie ; "
                                       "une autre copie pourrait démarrer à côté de celle-ci.");
        break;
    }
    // Ended by the system as by "Quitter": the event loop returns and everything below is taken down.
    quorvia::quit_on_termination_requests([] { QCoreApplication::quit(); });
    // Windows may end the process right after this signal at a logout, without returning from the loop.
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &instance, &quorvia::SingleInstance::release);

    if (const auto problem = quorvia::forced_backend_problem()) {
        quorvia::say_on_standard_error(*problem);
    }
    const auto foreground = quorvia::make_foreground_platform();
    const auto processes = quorvia::make_process_platform();
    const auto startup = quorvia::make_startup_registry();
    const auto modifiers = quorvia::make_modifier_watch();
    const auto search_shortcut = quorvia::make_global_shortcut();
    quorvia::QtDelayTimer hold_timer;
    const auto menus = quorvia::make_menu_reader();
    const auto startable = [executable] {
        return executable ? quorvia::startable_executable(*executable) : std::nullopt;
    };
    quorvia::ShellController shell({*foreground, *processes, *startup, root, quorvia::platform_name(),
                                    QString::fromUtf8(quorvia::startup_label()), startable, *modifiers,
                                    hold_timer, *search_shortcut, quorvia::overlay_handling(),
                                    claims_cache_file(), menus.get()});
    shell.start_app(app, config, qss, quorvia::after_first_picture);
    QObject::connect(&instance, &quorvia::SingleInstance::activation_requested, &shell,
                     &quorvia::ShellController::show_overlay_on_request);
    QObject::connect(&instance, &quorvia::SingleInstance::search_requested, &shell,
                     &quorvia::ShellController::open_search);
    if (search) {
        // Once the loop runs, so that the overlay is on the screen and can take the keyboard.
        QTimer::singleShot(0, &shell, &quorvia::ShellController::open_search);
    }
    return QApplication::exec();
}
