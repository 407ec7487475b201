#include "core/config_manager.h"
#include "main/shell_controller.h"
#include "main/theme_loader.h"
#include "platform/session_setup.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    quorvia::ConfigManager config;
    const QString qss = quorvia::startup_style_sheet(config);

    quorvia::prepare_gui_session();
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setApplicationName("QuorviaApp");

    quorvia::ShellController shell;
    shell._start_app(app, config, qss);
    return QApplication::exec();
}
