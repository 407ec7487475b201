// quorvia-shortcuts: helpers for people who write shortcut files.
#include "core/app_detector.h"
#include "core/app_root.h"
#include "core/json_document.h"
#include "core/menu_sheet.h"
#include "core/modifier_narrowing.h"
#include "core/sheet_builder.h"
#include "core/text.h"
#include "platform/executable_path.h"
#include "platform/platform_factory.h"
#include "tools/shortcuts/own_starter_file.h"
#include "tools/shortcuts/shortcut_folder_check.h"
#include "tools/shortcuts/shown_texts.h"
#include "tools/shortcuts/starter_file.h"
#include "tools/shortcuts/utf8_text.h"

#include <QCoreApplication>
#include <QObject>
#include <QString>
#include <QTimer>

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

using namespace quorvia;

namespace {

constexpr int usage_status = 2;

int usage() {
    std::cerr
        << "usage: quorvia-shortcuts check [DIR]   check the shortcut files of DIR (default: the shipped "
           "data/shortcuts)\n"
           "       quorvia-shortcuts probe         print the executable name of the application in front "
           "at each change\n"
           "       quorvia-shortcuts new NAME...   print a starter file for these process names\n"
           "       quorvia-shortcuts new --user NAME...\n"
           "                                       write it into your own shortcut folder and print its "
           "path\n"
           "                                       (for one shipped NAME: a copy of its shipped file)\n"
           "       quorvia-shortcuts new --user --from-menus [--delay SECONDS]\n"
           "                                       after SECONDS (default 5), write one made from the menus "
           "of the\n"
           "                                       application then in front into your own shortcut folder\n"
           "       quorvia-shortcuts sheet FILE [--platform windows|linux] [--held Ctrl+Maj…]\n"
           "                                       print as JSON the texts the overlay shows for FILE, in "
           "order\n"
           "                                       (--held: while these modifier keys are held)\n";
    return usage_status;
}

// The shortcut files shipped beside this tool.
std::filesystem::path shipped_folder() {
    return app_root(own_executable_path().value_or(std::filesystem::path())) / "data" / "shortcuts";
}

int run_check(const std::vector<std::string>& args) {
    if (args.size() > 1) {
        return usage();
    }
    const auto dir = args.empty() ? shipped_folder() : std::filesystem::path(args.front());
    const auto report = check_shortcut_folder(dir);
    for (const auto& finding : report.findings) {
        std::cout << format_finding(finding) << '\n';
    }
    std::cout << summary_line(report) << std::endl;
    return report.count(FindingSeverity::error) > 0 ? 1 : 0;
}

int run_probe(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (const auto problem = forced_backend_problem()) {
        std::cerr << *problem << std::endl;
    }
    const auto platform = make_foreground_platform();
    const auto processes = make_process_platform();
    platform->watch_notices([](const std::string& sentence) { std::cerr << sentence << std::endl; });
    ActiveAppDetector detector(*platform, *processes);
    QObject::connect(&detector, &ActiveAppDetector::active_process_changed, [](const ForegroundApp& app) {
        // The executable's name first, then the other names it could be found under.
        if (app.desktop) {
            std::cout << "[the desktop]" << (app.names.empty() ? "" : "  ");
        }
        for (std::size_t i = 0; i < app.names.size(); ++i) {
            std::cout << (i == 0 ? "" : "  ") << app.names[i];
        }
        // What a file's "windows" entries can match.
        if (!app.window.classes.empty() || !app.window.title.empty()) {
            std::cout << "  [window class:";
            for (const std::string& name : app.window.classes) {
                std::cout << ' ' << name;
            }
            std::cout << "; title: " << app.window.title << ']';
        }
        std::cout << std::endl;
    });
    std::cerr << "Bring applications to the front; their executable names follow. Ctrl+C ends." << std::endl;
    detector.start();
    return app.exec();
}

// The application in front once `delay_s` has passed, its menus read, and the starter file written.
int run_new_from_menus(int argc, char** argv, int delay_s) {
    QCoreApplication app(argc, argv);
    const auto location = settings_location();
    if (!location) {
        std::cerr
            << "quorvia-shortcuts new: no home folder is known, so there is no shortcut folder of yours\n";
        return 1;
    }
    const auto platform = make_foreground_platform();
    const auto processes = make_process_platform();
    const auto reader = make_menu_reader();
    if (!reader) {
        std::cerr << "quorvia-shortcuts new: the menus of applications cannot be read on this system\n";
        return 1;
    }
    ActiveAppDetector detector(*platform, *processes);
    std::optional<ForegroundApp> front;
    QObject::connect(&detector, &ActiveAppDetector::active_process_changed,
                     [&](const ForegroundApp& app_in_front) { front = app_in_front; });
    int status = 1;
    const auto write = [&](const ShortcutSheet& sheet) {
        const std::vector<std::string> names{front->names.front()};
        std::filesystem::path written;
        if (const Status done =
                write_own_starter_file(*location, names, starter_file_from_menus(names, sheet), written);
            !done) {
            std::cerr << "quorvia-shortcuts new: " << done.error() << '\n';
            return;
        }
        std::cout << path_for_display(written) << std::endl;
        status = 0;
    };
    std::cerr << "Bring the application to the front within " << delay_s << " s." << std::endl;
    QTimer::singleShot(delay_s * 1000, &app, [&] {
        detector.start();
        if (!front || front->pid <= 0) {
            std::cerr << "quorvia-shortcuts new: no application is in front\n";
            app.quit();
            return;
        }
        reader->read_menus(front->pid, [&](std::optional<MenuSheet> menus) {
            const auto sheet = menus ? sheet_from_menus(*menus) : std::nullopt;
            if (sheet) {
                write(*sheet);
            } else {
                std::cerr << "quorvia-shortcuts new: the menus of " << front->names.front()
                          << " tell no shortcut (or cannot be read)\n";
            }
            app.quit();
        });
    });
    app.exec();
    return status;
}

int run_new(std::vector<std::string> names) {
    const bool into_own_folder = !names.empty() && names.front() == "--user";
    if (into_own_folder) {
        names.erase(names.begin());
    }
    if (names.empty()) {
        return usage();
    }
    for (const auto& name : names) {
        const QString text = QString::fromStdString(name);
        if (first_invalid_utf8(name) || is_blank(name) || text.front().isSpace() || text.back().isSpace()) {
            std::cerr << "quorvia-shortcuts new: '" << name << "' is no usable process name\n";
            return usage_status;
        }
    }
    if (!into_own_folder) {
        std::cout << starter_file(names) << std::flush;
        return 0;
    }
    if (!starter_file_name(names)) {
        std::cerr << "quorvia-shortcuts new: '" << names.front() << "' cannot name a file\n";
        return usage_status;
    }
    const auto location = settings_location();
    if (!location) {
        std::cerr
            << "quorvia-shortcuts new: no home folder is known, so there is no shortcut folder of yours\n";
        return 1;
    }
    std::filesystem::path written;
    if (const Status status = write_own_starter_file(
            *location, names, own_file_text(shipped_folder(), names, platform_name()), written);
        !status) {
        std::cerr << "quorvia-shortcuts new: " << status.error() << '\n';
        return 1;
    }
    std::cout << path_for_display(written) << std::endl;
    return 0;
}

// "Ctrl+Maj" as a set of modifiers; nothing when a name is no modifier's.
std::optional<ModifierSet> held_modifiers(const std::string& names) {
    ModifierSet held;
    for (const QString& name : QString::fromStdString(names).split(u'+')) {
        const auto key = modifier_key_named(name);
        if (!key) {
            return std::nullopt;
        }
        held |= *key;
    }
    return held;
}

int run_sheet(const std::vector<std::string>& args) {
    if (args.empty() || args.size() % 2 == 0) {
        return usage();
    }
    std::string platform = platform_name();
    ModifierSet held;
    for (std::size_t i = 1; i < args.size(); i += 2) {
        if (args[i] == "--platform") {
            platform = args[i + 1];
        } else if (args[i] == "--held") {
            const auto modifiers = held_modifiers(args[i + 1]);
            if (!modifiers) {
                return usage();
            }
            held = *modifiers;
        } else {
            return usage();
        }
    }
    if (std::find(kShortcutPlatforms.begin(), kShortcutPlatforms.end(), platform) ==
        kShortcutPlatforms.end()) {
        return usage();
    }
    const std::filesystem::path file(args.front());
    const auto texts = shown_texts(file, platform, held);
    if (!texts) {
        std::cerr << "quorvia-shortcuts sheet: the overlay shows nothing of " << path_for_display(file)
                  << ": it cannot be read, is no shortcut file or claims no process name nor desktop\n";
        return 1;
    }
    Json shown = Json::array();
    for (const QString& text : *texts) {
        shown.push_back(text.toStdString());
    }
    std::cout << shown.dump(-1, ' ', false, Json::error_handler_t::replace) << std::endl;
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        return usage();
    }
    const std::string command = argv[1];
    const std::vector<std::string> args(argv + 2, argv + argc);
    if (command == "check") {
        return run_check(args);
    }
    if (command == "probe" && args.empty()) {
        return run_probe(argc, argv);
    }
    if (command == "new" && args.size() >= 2 && args[0] == "--user" && args[1] == "--from-menus") {
        int delay_s = 5;
        if (args.size() == 4 && args[2] == "--delay") {
            try {
                delay_s = std::stoi(args[3]);
            } catch (const std::exception&) {
                return usage();
            }
        } else if (args.size() != 2) {
            return usage();
        }
        if (delay_s < 0 || delay_s > 3600) {
            return usage();
        }
        return run_new_from_menus(argc, argv, delay_s);
    }
    if (command == "new") {
        return run_new(args);
    }
    if (command == "sheet") {
        return run_sheet(args);
    }
    return usage();
}
