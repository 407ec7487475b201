#include "core/app_root.h"
#include "core/config_manager.h"
#include "core/settings.h"
#include "main/shell_controller.h"
#include "main/single_instance.h"
#include "main/theme_loader.h"
#include "platform/executable_path.h"
#include "platform/startup_label.h"
#include "platform/platform_factory.h"
#include "platform/session_setup.h"

#include <QApplication>
#include <QStandardPaths>

#include <cstdio>

int main(int argc, char* argv[]) {
    quorvia::ConfigManager config;
    // Read once, now: a package upgrade may replace the running file later, and the login entry must
    // still name the program's path, not the deleted file.
    const auto executable = quorvia::own_executable_path();
    const auto root = quorvia::app_root(executable.value_or(std::filesystem::path()));
    const QString qss = quorvia::startup_style_sheet(quorvia::Settings(config).theme(), root);

    quorvia::prepare_gui_session();
    if (const auto problem = quorvia::display_problem()) {
        std::fprintf(stderr, "quorvia : impossible d'afficher les fenêtres : %s.\n", problem->c_str());
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setApplicationName("QuorviaApp");

    // A second start hands over to the copy that runs and writes nothing: two copies would show two
    // overlays and two icons, and overwrite each other's choices.
    const QString settings_file =
        config.path() ? QString::fromStdString(config.path()->string()) : QStringLiteral("<none>");
    quorvia::SingleInstance instance(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation),
                                     settings_file + "\n" +
                                         QString::fromStdString(quorvia::desktop_session_key()));
    if (instance.claim() == quorvia::SingleInstance::Role::handed_over) {
        std::fprintf(stderr, "quorvia : déjà lancé, le programme en cours affiche sa fenêtre.\n");
        return 0;
    }

    const auto foreground = quorvia::make_foreground_platform();
    QString limitation;
    if (foreground.limitation) {
        std::fprintf(stderr, "quorvia : %s\n", foreground.limitation->c_str());
        limitation = QString::fromStdString(*foreground.limitation);
    }
    const auto startup = quorvia::make_startup_registry();
    quorvia::ShellController shell(
        {*foreground.platform, *startup, root, quorvia::platform_name(),
         QString::fromUtf8(quorvia::startup_label()),
         [executable] { return executable ? quorvia::startable_executable(*executable) : std::nullopt; },
         limitation});
    shell.start_app(app, config, qss);
    QObject::connect(&instance, &quorvia::SingleInstance::activation_requested, &shell,
                     &quorvia::ShellController::show_overlay_on_request);
    return QApplication::exec();
}
