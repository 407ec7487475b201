// shortcut_probe COMBINATION
//
// The global shortcut route that the program would make in this session, watched from outside the program:
// it binds COMBINATION ("Ctrl+Alt+Maj+K": modifiers, then one key in the shortcut files' notation) and says
// on standard output, as JSON lines, which route it is ({"route": "kde" or "other", "why_not": ...}), how
// the binding ended ({"binding": "bound", "taken_elsewhere" or "unavailable"}) and each press
// ({"pressed": count}), until it is ended. SIGTERM ends it as a quit does.

#include "platform/kde/kde_global_shortcut.h"
#include "platform/platform_factory.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSocketNotifier>
#include <QStringList>

#include <csignal>
#include <cstdio>
#include <optional>

#include <unistd.h>

namespace {

int quit_pipe[2] = {-1, -1};

void print(const QJsonObject& line) {
    std::fputs(QJsonDocument(line).toJson(QJsonDocument::Compact).append('\n').constData(), stdout);
    std::fflush(stdout);
}

std::optional<quorvia::KeyCombination> combination(const QString& text) {
    const QStringList parts = text.split('+');
    quorvia::KeyCombination keys;
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        if (parts[i] == "Ctrl") {
            keys.modifiers |= quorvia::ModifierKey::ctrl;
        } else if (parts[i] == "Maj") {
            keys.modifiers |= quorvia::ModifierKey::maj;
        } else if (parts[i] == "Alt") {
            keys.modifiers |= quorvia::ModifierKey::alt;
        } else if (parts[i] == "Win") {
            keys.modifiers |= quorvia::ModifierKey::win;
        } else {
            return std::nullopt;
        }
    }
    keys.key = parts.back().toStdString();
    return keys;
}

const char* binding_name(quorvia::ShortcutBinding binding) {
    switch (binding) {
    case quorvia::ShortcutBinding::bound:
        return "bound";
    case quorvia::ShortcutBinding::taken_elsewhere:
        return "taken_elsewhere";
    case quorvia::ShortcutBinding::unavailable:
        break;
    }
    return "unavailable";
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const auto keys = argc == 2 ? combination(QString::fromUtf8(argv[1])) : std::nullopt;
    if (!keys || ::pipe(quit_pipe) != 0) {
        std::fputs("usage: shortcut_probe COMBINATION\n", stderr);
        return 2;
    }
    std::signal(SIGTERM, [](int) { (void)!::write(quit_pipe[1], "q", 1); });
    QSocketNotifier quit(quit_pipe[0], QSocketNotifier::Read);
    QObject::connect(&quit, &QSocketNotifier::activated, &app, &QCoreApplication::quit);

    auto shortcut = quorvia::make_global_shortcut();
    const bool kde = dynamic_cast<quorvia::KdeGlobalShortcut*>(shortcut.get()) != nullptr;
    print({{"route", kde ? "kde" : "other"}, {"why_not", QString::fromStdString(shortcut->why_not())}});
    int presses = 0;
    shortcut->watch_presses([&presses] { print({{"pressed", ++presses}}); });
    shortcut->bind(*keys, [](quorvia::ShortcutBinding binding) {
        print({{"binding", binding_name(binding)}});
    });
    return app.exec();
}
