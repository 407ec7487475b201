// modifier_probe
//
// The route to the held modifier keys that the program would make in this session, watched from outside
// the program: a JSON line on standard output whenever what it says of itself changes ({"route": ...,
// "sees": ..., "why_not": ...}, from the moment the choice is made), and one for each event it tells
// ({"kind": "modifiers_changed" or "other_key_pressed", "held": ["Ctrl", "Maj", "Alt", "Win"]}), until it
// is ended. Lets the compositor suites check the route's events without the shell. SIGTERM ends it as a
// quit does.

#include "platform/platform_factory.h"
#include "platform/wayland/session_modifier_watch.h"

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

QJsonArray names(quorvia::ModifierSet held) {
    QJsonArray result;
    for (const auto& [key, name] : {std::pair{quorvia::ModifierKey::ctrl, "Ctrl"},
                                    std::pair{quorvia::ModifierKey::maj, "Maj"},
                                    std::pair{quorvia::ModifierKey::alt, "Alt"},
                                    std::pair{quorvia::ModifierKey::win, "Win"}}) {
        if (held.has(key)) {
            result.append(name);
        }
    }
    return result;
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

    auto watch = quorvia::make_modifier_watch();
    auto* session = dynamic_cast<quorvia::SessionModifierWatch*>(watch.get());
    if (!session) {
        return 1;
    }
    QJsonObject last;
    const auto state = [&] {
        if (!session->settled()) {
            return;
        }
        const QJsonObject line{{"route", QString::fromStdString(session->route_name())},
                               {"sees", session->sees_modifiers()},
                               {"why_not", QString::fromStdString(session->why_not())}};
        if (line != last) {
            last = line;
            print(line);
        }
    };
    watch->watch([&](const quorvia::ModifierEvent& event) {
        state();
        print({{"kind", event.kind == quorvia::ModifierEvent::Kind::modifiers_changed ? "modifiers_changed"
                                                                                      : "other_key_pressed"},
               {"held", names(event.held)}});
    });
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, state);
    poll.start(100);
    state();
    const int status = QCoreApplication::exec();
    watch->watch({});
    watch.reset();
    return status;
}
