#include "bare_display.h"
#include "demo_client.h"
#include "own_x11_window.h"
#include "property_writer.h"
#include "recording_platform.h"

#include "core/app_detector.h"
#include "platform/linux/proc_process_platform.h"
#include "platform/x11/x11_foreground_platform.h"

#include <QCoreApplication>
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <map>
#include <memory>

using namespace quorvia;

namespace {

// An X11 window as the platform names it.
WindowId x11(quint64 window) {
    return WindowId{window, WindowId::Kind::handle};
}

// Answers as text, so that a failed comparison shows both sides.
QString text(const std::optional<WindowId>& value) {
    if (!value) {
        return QStringLiteral("nothing");
    }
    return value->kind == WindowId::Kind::handle ? QString::number(value->number)
                                                 : QStringLiteral("a report");
}
QString text(const std::optional<ProcessId>& value) {
    return value ? QString::number(*value) : QStringLiteral("nothing");
}
QString text(const std::optional<std::string>& value) {
    return value ? QString::fromStdString(*value) : QStringLiteral("nothing");
}

QStringList reported(const QSignalSpy& spy) {
    QStringList names;
    for (const auto& arguments : spy) {
        const auto app = arguments.at(0).value<ForegroundApp>();
        names << (app.desktop ? QString("<desktop>") : QString::fromStdString(app.names.front()));
    }
    return names;
}

// The title of the window of a report.
QString reports_title(const QSignalSpy& spy, int report) {
    return QString::fromStdString(spy.at(report).at(0).value<ForegroundApp>().window.title);
}

// Runs xdotool and gives its output, or nothing when it failed.
std::optional<QString> xdotool(const QStringList& arguments) {
    QProcess process;
    process.start("xdotool", arguments);
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished();
        return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        return std::nullopt;
    }
    return QString::fromLatin1(process.readAllStandardOutput()).trimmed();
}

// Brings a window to the front through the window manager, as a pager does, and waits until the window
// manager names it the active window. Not with xdotool's --sync: between two windows openbox names no active
// window for a moment, and xdotool takes that for an error, stops waiting and still exits with success.
bool activate(quint64 window) {
    const QString id = QString::number(window);
    if (!xdotool({"windowactivate", id})) {
        return false;
    }
    return QTest::qWaitFor([&] { return xdotool({"getactivewindow"}) == id; }, 10000);
}

} // namespace

class X11ForegroundTest : public QObject {
    Q_OBJECT

    QTemporaryDir _dir;
    std::map<QString, std::unique_ptr<DemoClient>> _clients;
    std::unique_ptr<OwnX11Window> _own_window;
    std::unique_ptr<X11ForegroundPlatform> _platform;
    ProcProcessPlatform _processes;

    // A display without window manager, and the windows arranged on it as one would have framed them.
    std::unique_ptr<BareDisplay> _bare;
    std::map<QString, xcb_window_t> _bare_windows;

    const DemoClient& client(const QString& role) const { return *_clients.at(role); }

    bool start_client(const QString& role, const QString& executable, const QStringList& arguments) {
        QString program = QUORVIA_DEMO_WINDOW;
        if (!executable.isEmpty()) {
            // A copy (or a hard link), not a symbolic link, which the kernel reports under its target's name.
            program = _dir.filePath(executable);
            if (!QFile::exists(program) && !QFile::copy(QUORVIA_DEMO_WINDOW, program)) {
                return false;
            }
        }
        _clients[role] = std::make_unique<DemoClient>(program, arguments);
        return _clients[role]->started();
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY2(qEnvironmentVariableIsSet("DISPLAY"), "needs an X desktop: run it under with_desktop.sh");
        QVERIFY2(!QStandardPaths::findExecutable("xdotool").isEmpty(), "xdotool is missing");
        QVERIFY2(!QStandardPaths::findExecutable("Xvfb").isEmpty(), "Xvfb is missing");
        QVERIFY(_dir.isValid());

        QVERIFY(start_client("notepad", "notepad.exe", {"Bloc-notes"}));
        QVERIFY(start_client("notepad again", "notepad.exe", {"Bloc-notes 2"}));
        QVERIFY(start_client("calc", "calc.exe", {"Calculatrice"}));
        QVERIFY(start_client("no pid", "nopid.exe", {"--no-pid", "Sans pid"}));
        QVERIFY(start_client("panel", {}, {"--dock", "Panneau"}));
        QVERIFY(
            start_client("writer", "soffice.bin",
                         {"--class", "libreoffice,libreoffice-writer", "Sans nom 1 – LibreOffice Writer"}));
        QVERIFY(start_client("remote", {}, {"--machine", "elsewhere.invalid", "Distant"}));
        QVERIFY(start_client("plug-in", "script-fu",
                             {"--transient-for", QString::number(client("notepad").window()), "Filtre"}));

        _own_window = std::make_unique<OwnX11Window>("Fenetre du test");
        QVERIFY(_own_window->mapped());

        _platform = std::make_unique<X11ForegroundPlatform>();

        _bare = std::make_unique<BareDisplay>();
        QVERIFY2(_bare->ready(), qPrintable("a second Xvfb is not ready: " + _bare->problem()));
        BareDisplay& bare = *_bare;
        const auto framed = [&](const QString& name) {
            const xcb_window_t frame = bare.create_window(bare.root());
            const xcb_window_t client = bare.create_window(frame);
            bare.make_client(client);
            _bare_windows[name + " frame"] = frame;
            _bare_windows[name] = client;
            return client;
        };
        _bare_windows["inside the client"] = bare.create_window(framed("client"));
        framed("other client");
        bare.set_values(framed("panel"), "_NET_WM_WINDOW_TYPE", XCB_ATOM_ATOM,
                        {bare.atom("_NET_WM_WINDOW_TYPE_DOCK")});
        // Without a window manager nothing has WM_STATE: the application's own top-level window holds the
        // focus.
        _bare_windows["bare top level"] = bare.create_window(bare.root());
        _bare_windows["inside a bare top level"] = bare.create_window(_bare_windows["bare top level"]);
        _bare_windows["none"] = XCB_NONE;
        _bare_windows["pointer root"] = XCB_INPUT_FOCUS_POINTER_ROOT;
        _bare_windows["root"] = bare.root();
        bare.sync();
    }

    void reports_the_application_in_front_data() {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("name");
        QTest::addRow("renamed copy") << QString("notepad") << QString("notepad.exe");
        QTest::addRow("another program") << QString("calc") << QString("calc.exe");
        QTest::addRow("no _NET_WM_PID, owner from the X server") << QString("no pid") << QString("nopid.exe");
    }

    void reports_the_application_in_front() {
        QFETCH(QString, role);
        QFETCH(QString, name);
        const DemoClient& front = client(role);
        QVERIFY(activate(front.window()));
        QTRY_COMPARE(text(_platform->foreground_window()), QString::number(front.window()));
        QCOMPARE(text(_platform->window_process_id(x11(front.window()))), QString::number(front.pid()));
        QCOMPARE(text(_processes.process_executable_name(front.pid())), name);
    }

    void own_window_belongs_to_own_process() {
        const quint64 own = _own_window->window();
        QVERIFY(activate(own));
        QTRY_COMPARE(text(_platform->foreground_window()), QString::number(own));
        QCOMPARE(_processes.own_process_id(), QCoreApplication::applicationPid());
        QCOMPARE(text(_platform->window_process_id(x11(own))),
                 QString::number(QCoreApplication::applicationPid()));
    }

    void panel_in_front_is_no_window() {
        const quint64 panel = client("panel").window();
        QVERIFY(activate(panel));
        QTRY_COMPARE(xdotool({"getactivewindow"}).value_or(QString()), QString::number(panel));
        QTRY_COMPARE(text(_platform->foreground_window()), QStringLiteral("nothing"));
        // It is the desktop's own: not a window that cannot be named.
        QVERIFY(_platform->desktop_in_front(std::nullopt));
        X11ForegroundPlatform fresh;
        QCOMPARE(text(fresh.foreground_window()), QStringLiteral("nothing"));
        QVERIFY(fresh.desktop_in_front(std::nullopt));

        QVERIFY(activate(client("calc").window()));
        QTRY_COMPARE(text(_platform->foreground_window()), QString::number(client("calc").window()));
        QVERIFY(!_platform->desktop_in_front(x11(client("calc").window())));
    }

    // What a window says of itself: its WM_CLASS and its title (_NET_WM_NAME, UTF-8), read again when the
    // program changes the title.
    void a_window_says_its_classes_and_title() {
        const auto writer = x11(client("writer").window());
        auto identity = _platform->window_identity(writer);
        QCOMPARE(identity.classes, (std::vector<std::string>{"libreoffice", "libreoffice-writer"}));
        QCOMPARE(QString::fromStdString(identity.title), QString("Sans nom 1 – LibreOffice Writer"));
        QVERIFY(xdotool({"set_window", "--name", "b.odt – LibreOffice Writer",
                         QString::number(client("writer").window())}));
        QTRY_COMPARE(QString::fromStdString(_platform->window_identity(writer).title),
                     QString("b.odt – LibreOffice Writer"));
        QCOMPARE(_platform->window_identity(x11(_own_window->window())).classes, std::vector<std::string>{});
    }

    void window_of_another_host_has_no_local_owner() {
        const quint64 remote = client("remote").window();
        QVERIFY(activate(remote));
        QTRY_COMPARE(text(_platform->foreground_window()), QString::number(remote));
        QCOMPARE(text(_platform->window_process_id(x11(remote))), QStringLiteral("nothing"));
    }

    void executable_names_of_deleted_and_gone_programs() {
        const QString program = _dir.filePath("gone.exe");
        QVERIFY(QFile::copy(QUORVIA_DEMO_WINDOW, program));
        DemoClient gone(program, {"Parti"});
        QVERIFY(gone.started());
        QVERIFY(QFile::remove(program));
        QCOMPARE(text(_processes.process_executable_name(gone.pid())), QStringLiteral("gone.exe"));
        gone.end();
        QCOMPARE(text(_processes.process_executable_name(gone.pid())), QStringLiteral("nothing"));
        QCOMPARE(text(_processes.process_executable_name(0)), QStringLiteral("nothing"));
        QCOMPARE(text(_processes.process_executable_name(-1)), QStringLiteral("nothing"));
    }

    void detector_reports_the_application_in_front() {
        QVERIFY(activate(client("calc").window()));
        X11ForegroundPlatform platform;
        ActiveAppDetector detector(platform, _processes);
        QSignalSpy spy(&detector, &ActiveAppDetector::active_process_changed);
        detector.start();
        QCOMPARE(reported(spy), QStringList{"calc.exe"});
        detector.stop();
    }

    void detector_reports_each_change_of_application() {
        auto windows = std::make_unique<RecordingPlatform>();
        ActiveAppDetector detector(*windows, _processes);
        QSignalSpy spy(&detector, &ActiveAppDetector::active_process_changed);
        // Whatever the detector does with a window, it has done it once a poll has seen the window.
        const auto seen_in_front = [&](std::optional<WindowId> front) {
            return QTest::qWaitFor(
                [&] { return windows->last_front == front && windows->polls_with_last_front >= 2; }, 10000);
        };

        QVERIFY(activate(client("notepad").window()));
        detector.start();
        QCOMPARE(reported(spy), QStringList{"notepad.exe"});

        // Another window of the same program is reported for its title, which may name another module of it
        // (the shell renders again only for another sheet); the program's own window is never reported.
        QVERIFY(activate(client("notepad again").window()));
        QVERIFY(seen_in_front(x11(client("notepad again").window())));
        QVERIFY(activate(_own_window->window()));
        QVERIFY(seen_in_front(x11(_own_window->window())));
        QStringList expected{"notepad.exe", "notepad.exe"};
        QCOMPARE(reported(spy), expected);
        QCOMPARE(reports_title(spy, 1), QString("Bloc-notes 2"));
        // A panel in front is the desktop's own.
        QVERIFY(activate(client("panel").window()));
        QVERIFY(seen_in_front(std::nullopt));
        expected << "<desktop>";
        QCOMPARE(reported(spy), expected);

        QVERIFY(activate(client("calc").window()));
        expected << "calc.exe";
        QTRY_COMPARE(reported(spy), expected);
        QVERIFY(activate(client("no pid").window()));
        expected << "nopid.exe";
        QTRY_COMPARE(reported(spy), expected);
        QVERIFY(activate(client("notepad").window()));
        expected << "notepad.exe";
        QTRY_COMPARE(reported(spy), expected);
        QVERIFY(seen_in_front(x11(client("notepad").window())));
        QCOMPARE(spy.count(), 6);
        detector.stop();
    }

    void window_classes_are_names_of_the_application() {
        QCOMPARE(_platform->window_application_names(x11(client("calc").window())),
                 (std::vector<std::string>{"calc.exe", "DemoWindow"}));
        // A window without WM_CLASS gives no names.
        QVERIFY(_platform->window_application_names(x11(_own_window->window())).empty());
    }

    void dialogs_name_the_window_they_belong_to() {
        const auto plugin = client("plug-in").window();
        QCOMPARE(text(_platform->window_transient_owner(x11(plugin))),
                 QString::number(client("notepad").window()));
        QCOMPARE(text(_platform->window_transient_owner(x11(client("notepad").window()))),
                 QStringLiteral("nothing"));

        QVERIFY(activate(plugin));
        X11ForegroundPlatform platform;
        ActiveAppDetector detector(platform, _processes);
        QSignalSpy spy(&detector, &ActiveAppDetector::active_process_changed);
        detector.start();
        QCOMPARE(spy.count(), 1);
        const auto names = spy.at(0).at(0).value<ForegroundApp>().names;
        // Then its window class: the demo window's instance is its executable's name, its class DemoWindow.
        QCOMPARE(names, (std::vector<std::string>{"script-fu", "notepad.exe", "DemoWindow"}));
        detector.stop();
    }

    // The window system's own notice is enough: with a timer that never fires during the test, a change of
    // the window in front is still reported.
    void a_change_in_front_is_noticed_without_the_timer() {
        QVERIFY(activate(client("notepad").window()));
        X11ForegroundPlatform platform;
        ActiveAppDetector detector(platform, _processes, 60 * 60 * 1000);
        QSignalSpy spy(&detector, &ActiveAppDetector::active_process_changed);
        detector.start();
        QCOMPARE(reported(spy), QStringList{"notepad.exe"});
        QVERIFY(activate(client("calc").window()));
        QTRY_COMPARE_WITH_TIMEOUT(reported(spy), (QStringList{"notepad.exe", "calc.exe"}), 10000);
        QVERIFY(activate(client("notepad").window()));
        QTRY_COMPARE_WITH_TIMEOUT(reported(spy), (QStringList{"notepad.exe", "calc.exe", "notepad.exe"}),
                                  10000);
        detector.stop();
    }

    // A program may make its window a dialog, or name its class, after the window was first seen: the new
    // value is read, and the window system's own notice tells the detector, with a timer that never fires.
    void properties_set_after_the_first_read_are_seen() {
        QVERIFY(start_client("late", "helper.exe", {"Assistant"}));
        const quint64 late = client("late").window();
        QVERIFY(activate(late));
        X11ForegroundPlatform platform;
        ActiveAppDetector detector(platform, _processes, 60 * 60 * 1000);
        QSignalSpy spy(&detector, &ActiveAppDetector::active_process_changed);
        const auto last_names = [&] {
            QStringList names;
            if (!spy.isEmpty()) {
                for (const auto& name : spy.last().at(0).value<ForegroundApp>().names) {
                    names << QString::fromStdString(name);
                }
            }
            return names;
        };
        detector.start();
        QCOMPARE(last_names(), (QStringList{"helper.exe", "DemoWindow"}));

        PropertyWriter writer;
        QVERIFY(writer.connected());
        writer.set_window(static_cast<xcb_window_t>(late), XCB_ATOM_WM_TRANSIENT_FOR,
                          static_cast<xcb_window_t>(client("notepad").window()));
        QTRY_COMPARE_WITH_TIMEOUT(last_names(), (QStringList{"helper.exe", "notepad.exe", "DemoWindow"}),
                                  10000);
        writer.set_text(static_cast<xcb_window_t>(late), XCB_ATOM_WM_CLASS,
                        std::string_view("assistant\0Outils\0", 17));
        QTRY_COMPARE_WITH_TIMEOUT(last_names(),
                                  (QStringList{"helper.exe", "notepad.exe", "assistant", "Outils"}), 10000);
        QCOMPARE(spy.count(), 3);
        detector.stop();
    }

    void without_a_display_data() {
        QTest::addColumn<QByteArray>("display");
        int unused = 60000;
        while (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(unused))) {
            ++unused;
        }
        QTest::addRow("DISPLAY unset") << QByteArray();
        QTest::addRow("no server there") << QByteArray(":" + QByteArray::number(unused));
    }

    void without_a_display() {
        QFETCH(QByteArray, display);
        const QByteArray real_display = qgetenv("DISPLAY");
        if (display.isEmpty()) {
            qunsetenv("DISPLAY");
        } else {
            qputenv("DISPLAY", display);
        }
        X11ForegroundPlatform platform;
        ActiveAppDetector detector(platform, _processes, 10);
        qputenv("DISPLAY", real_display);

        QCOMPARE(text(platform.foreground_window()), QStringLiteral("nothing"));
        QCOMPARE(text(platform.window_process_id(x11(client("notepad").window()))),
                 QStringLiteral("nothing"));
        QSignalSpy spy(&detector, &ActiveAppDetector::active_process_changed);
        detector.start();
        QTest::qWait(50);
        QCOMPARE(spy.count(), 0);
    }

    void input_focus_when_no_active_window_is_published_data() {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("front");
        QTest::addRow("no focus") << QString("none") << QString("");
        QTest::addRow("pointer root") << QString("pointer root") << QString("");
        QTest::addRow("root") << QString("root") << QString("");
        QTest::addRow("client window") << QString("client") << QString("client");
        QTest::addRow("inside the client") << QString("inside the client") << QString("client");
        QTest::addRow("window manager's frame") << QString("client frame") << QString("client");
        QTest::addRow("panel") << QString("panel frame") << QString("");
        QTest::addRow("top level without a window manager")
            << QString("bare top level") << QString("bare top level");
        QTest::addRow("inside a top level without a window manager")
            << QString("inside a bare top level") << QString("bare top level");
    }

    void input_focus_when_no_active_window_is_published() {
        QFETCH(QString, focus);
        QFETCH(QString, front);
        X11ForegroundPlatform platform(_bare->name().toStdString());
        _bare->focus(_bare_windows.at(focus));
        _bare->sync();
        const QString expected = front.isEmpty() ? "nothing" : QString::number(_bare_windows.at(front));
        QCOMPARE(text(platform.foreground_window()), expected);
    }

    void active_window_published_by_the_window_manager() {
        BareDisplay& bare = *_bare;
        X11ForegroundPlatform platform(bare.name().toStdString());
        const xcb_window_t root = bare.root();
        const auto focused = QString::number(_bare_windows.at("client"));
        const auto active = QString::number(_bare_windows.at("other client"));
        bare.focus(_bare_windows.at("client frame"));
        bare.sync();
        QCOMPARE(text(platform.foreground_window()), focused);

        // Playing a window manager that publishes the active window, then changes it, then ends.
        const auto start_window_manager = [&] {
            const xcb_window_t check = bare.create_window(root);
            bare.set_values(check, "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW, {check});
            bare.set_values(root, "_NET_SUPPORTED", XCB_ATOM_ATOM, {bare.atom("_NET_ACTIVE_WINDOW")});
            bare.set_values(root, "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW, {check});
            bare.sync();
            return check;
        };
        const xcb_window_t check = start_window_manager();
        bare.set_values(root, "_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW, {_bare_windows.at("other client")});
        QTRY_COMPARE(text(platform.foreground_window()), active);
        bare.set_values(root, "_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW, {XCB_WINDOW_NONE});
        QTRY_COMPARE(text(platform.foreground_window()), QStringLiteral("nothing"));
        bare.set_values(root, "_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW, {_bare_windows.at("other client")});
        QTRY_COMPARE(text(platform.foreground_window()), active);
        bare.delete_property(root, "_NET_ACTIVE_WINDOW");
        QTRY_COMPARE(text(platform.foreground_window()), focused);
        bare.set_values(root, "_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW, {_bare_windows.at("other client")});
        QTRY_COMPARE(text(platform.foreground_window()), active);
        bare.destroy(check);
        QTRY_COMPARE(text(platform.foreground_window()), focused);
        start_window_manager();
        QTRY_COMPARE(text(platform.foreground_window()), active);
    }

    void owner_from_the_window_without_x_resource() {
        BareDisplay bare({"-extension", "X-Resource"});
        QVERIFY2(bare.ready(), qPrintable(bare.problem()));
        auto environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DISPLAY", bare.name());
        DemoClient with_pid(QUORVIA_DEMO_WINDOW, {"Avec pid"}, environment);
        DemoClient without_pid(QUORVIA_DEMO_WINDOW, {"--no-pid", "Sans pid"}, environment);
        QVERIFY(with_pid.started());
        QVERIFY(without_pid.started());
        X11ForegroundPlatform platform(bare.name().toStdString());
        QCOMPARE(text(platform.window_process_id(x11(with_pid.window()))), QString::number(with_pid.pid()));
        QCOMPARE(text(platform.window_process_id(x11(without_pid.window()))), QStringLiteral("nothing"));
    }

    void broken_connection_yields_nothing() {
        X11ForegroundPlatform platform(_bare->name().toStdString());
        const xcb_window_t client = _bare_windows.at("other client");
        QCOMPARE(text(platform.foreground_window()), QString::number(client));
        QCOMPARE(text(platform.window_process_id(x11(client))),
                 QString::number(QCoreApplication::applicationPid()));
        _bare->stop();
        QCOMPARE(text(platform.foreground_window()), QStringLiteral("nothing"));
        QCOMPARE(text(platform.window_process_id(x11(client))), QStringLiteral("nothing"));
        QCOMPARE(text(platform.foreground_window()), QStringLiteral("nothing"));
    }

    void cleanupTestCase() {
        _clients.clear();
        _bare.reset();
    }
};

QTEST_GUILESS_MAIN(X11ForegroundTest)
#include "test_x11_foreground.moc"
