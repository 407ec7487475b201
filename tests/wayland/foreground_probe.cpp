// foreground_probe
//
// The foreground platform the program would choose in this session, watched from outside the program: one
// JSON line on standard output once the choice is made ({"backend": ..., "limitation": ...}, the first thing
// it said to the user or null) and one for each notice of a change ({"window": ..., "pid": ...,
// "executable": ..., "names": [...]}), until it is ended. Lets the compositor suites check what a back-end
// reports (pid, app_id names) besides what the overlay shows. SIGTERM ends it as a quit does, so that the
// back-end takes back what it gave the compositor.

#include "platform/linux/proc_process_platform.h"
#include "platform/wayland/session_foreground_platform.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSocketNotifier>
#include <QTimer>

#include <csignal>
#include <cstdio>

#include <unistd.h>

namespace {

int quit_pipe[2] = {-1, -1};

void print(const QJsonObject& line) {
    std::fputs(QJsonDocument(line).toJson(QJsonDocument::Compact).append('\n').constData(), stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (::pipe(quit_pipe) != 0) {
        return 1;
    }
    std::signal(SIGTERM, [](int) { (void)!::write(quit_pipe[1], "q", 1); });
    QSocketNotifier quit(quit_pipe[0], QSocketNotifier::Read);
    QObject::connect(&quit, &QSocketNotifier::activated, &app, &QCoreApplication::quit);

    auto platform =
        std::make_unique<quorvia::SessionForegroundPlatform>(quorvia::SessionOffer::from_environment());
    quorvia::ProcProcessPlatform processes;
    QJsonValue first_notice;
    platform->watch_notices([&](const std::string& sentence) {
        if (first_notice.isNull()) {
            first_notice = QString::fromStdString(sentence);
        }
    });
    bool choice_printed = false;
    QJsonObject last;
    const auto report = [&] {
        if (!choice_printed && platform->settled()) {
            choice_printed = true;
            print({{"backend", QString::fromStdString(platform->backend_name())},
                   {"limitation", first_notice}});
        }
        QJsonObject line{{"window", false}};
        if (const auto window = platform->foreground_window()) {
            line["window"] = true;
            if (const auto pid = platform->window_process_id(*window)) {
                line["pid"] = static_cast<qint64>(*pid);
                if (const auto name = processes.process_executable_name(*pid)) {
                    line["executable"] = QString::fromStdString(*name);
                }
            }
            QJsonArray names;
            for (const auto& name : platform->window_application_names(*window)) {
                names.append(QString::fromStdString(name));
            }
            line["names"] = names;
        }
        if (line != last) {
            last = line;
            print(line);
        }
    };
    platform->watch_changes(report);
    // Xwayland windows without a pid are read from the X server, which sends no notice here.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, report);
    poll.start(100);
    report();
    const int status = QCoreApplication::exec();
    platform->watch_changes({});
    platform.reset();
    return status;
}
