#include "core/app_detector.h"
#include "fake_desktop.h"

#include <QSignalSpy>
#include <QTest>

using namespace quorvia;

class AppDetectorTest : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeDesktop> _desktop;
    std::unique_ptr<ActiveAppDetector> _detector;
    std::unique_ptr<QSignalSpy> _reports;

    // Each report as its names joined by "|": the executable's first.
    QStringList reported() const {
        QStringList reports;
        for (const auto& args : *_reports) {
            QStringList names;
            for (const auto& name : args.at(0).value<ForegroundApp>().names) {
                names << QString::fromStdString(name);
            }
            reports << names.join('|');
        }
        return reports;
    }

    void make_detector(int interval_ms) {
        // One detector listens to a window system at a time: the old one stops listening as it goes.
        _reports.reset();
        _detector.reset();
        _detector = std::make_unique<ActiveAppDetector>(_desktop->windows, _desktop->processes, interval_ms);
        _reports = std::make_unique<QSignalSpy>(_detector.get(), &ActiveAppDetector::active_process_changed);
    }

private Q_SLOTS:
    void init() {
        _desktop = std::make_unique<FakeDesktop>();
        make_detector(100);
    }

    void cleanup() {
        _reports.reset();
        _detector.reset();
        _desktop.reset();
    }

    void first_poll_reports_synchronously_inside_start() {
        _desktop->bring_to_front(10, "Anything.EXE");
        _detector->start();
        QCOMPARE(reported(), QStringList{"Anything.EXE"});
        _detector->stop();
    }

    void changes_are_reported_once_with_the_name_as_given() {
        _desktop->bring_to_front(10, "notepad.exe");
        _detector->poll_foreground_process();
        _desktop->bring_to_front(10, "notepad.exe"); // another window of the same process
        _detector->poll_foreground_process();
        _desktop->bring_to_front(11, "notepad.exe"); // another instance
        _detector->poll_foreground_process();
        _desktop->bring_to_front(12, "NOTEPAD.EXE"); // only the case differs
        _detector->poll_foreground_process();
        _desktop->bring_to_front(13, "inconnu.exe");
        _detector->poll_foreground_process();
        _desktop->bring_to_front(10, "notepad.exe");
        _detector->poll_foreground_process();
        QCOMPARE(reported(), (QStringList{"notepad.exe", "inconnu.exe", "notepad.exe"}));
    }

    void own_windows_and_unresolved_polls_report_nothing() {
        _desktop->bring_to_front(10, "notepad.exe");
        _detector->poll_foreground_process();

        _desktop->bring_to_front(FakeProcessPlatform::own_pid, "quorvia");
        _detector->poll_foreground_process();
        _desktop->windows.front.reset(); // no window in front
        _detector->poll_foreground_process();
        _desktop->bring_to_front(20, "gone.exe");
        _desktop->processes.names.erase(20); // the process ended, or its name is denied
        _detector->poll_foreground_process();
        _desktop->windows.owners[*_desktop->windows.front] = 0; // no owner found
        _detector->poll_foreground_process();
        QCOMPARE(reported(), QStringList{"notepad.exe"});

        // Back to the application reported last: still nothing new.
        _desktop->bring_to_front(10, "notepad.exe");
        _detector->poll_foreground_process();
        QCOMPARE(reported(), QStringList{"notepad.exe"});

        // A failed lookup is not remembered: the next poll resolves afresh.
        _desktop->bring_to_front(20, "gone.exe");
        _desktop->processes.names.erase(20);
        _detector->poll_foreground_process();
        _desktop->processes.names[20] = "back.exe";
        _detector->poll_foreground_process();
        QCOMPARE(reported(), (QStringList{"notepad.exe", "back.exe"}));
    }

    void a_dialog_of_another_process_carries_its_owner_name() {
        const auto gimp = _desktop->bring_to_front(10, "gimp-2.10");
        const auto own_dialog = _desktop->bring_to_front(10, "gimp-2.10");
        _desktop->windows.transient_for[own_dialog] = gimp; // a dialog of the same process: nothing to add
        _detector->poll_foreground_process();
        const auto plugin = _desktop->bring_to_front(30, "script-fu");
        _desktop->windows.transient_for[plugin] = gimp;
        _detector->poll_foreground_process();
        const auto of_us = _desktop->bring_to_front(31, "helper");
        _desktop->windows.owners[WindowId{99}] = FakeProcessPlatform::own_pid;
        _desktop->windows.transient_for[of_us] =
            WindowId{99}; // a dialog for one of the program's own windows
        _detector->poll_foreground_process();
        QCOMPARE(reported(), (QStringList{"gimp-2.10", "script-fu|gimp-2.10", "helper"}));
    }

    void names_the_window_system_gives_follow_the_executable() {
        const auto window = _desktop->bring_to_front(10, "python3.11");
        _desktop->windows.application_names[window] = {"org.inkscape.Inkscape", "PYTHON3.11", "Inkscape"};
        _detector->poll_foreground_process();
        // Without a process, the window system's names alone still say who is in front.
        _desktop->windows.front = WindowId{50};
        _desktop->windows.application_names[WindowId{50}] = {"org.gnome.TextEditor", "TextEditor"};
        _detector->poll_foreground_process();
        QCOMPARE(reported(), (QStringList{"python3.11|org.inkscape.Inkscape|Inkscape",
                                          "org.gnome.TextEditor|TextEditor"}));
    }

    void timer_polls_after_start() {
        make_detector(10);
        _detector->start();
        _desktop->bring_to_front(10, "later.exe");
        QTRY_COMPARE(reported(), QStringList{"later.exe"});
    }

    void a_notice_of_the_window_system_polls_at_once_while_started() {
        make_detector(60 * 60 * 1000); // the timer never fires during the test
        _desktop->bring_to_front(10, "before.exe");
        _desktop->windows.notify_change();
        QCOMPARE(reported(), QStringList{}); // not started yet
        _detector->start();
        _desktop->bring_to_front(11, "after.exe");
        _desktop->windows.notify_change();
        _desktop->windows.notify_change(); // a second notice of the same change reports nothing more
        QCOMPARE(reported(), (QStringList{"before.exe", "after.exe"}));
        _detector->stop();
        _desktop->bring_to_front(12, "stopped.exe");
        _desktop->windows.notify_change();
        QCOMPARE(reported().size(), 2);
    }

    // A window's owner keeps its executable while the window stays: an unchanged front asks nothing of the
    // processes, until the window system says something changed.
    void an_unchanged_front_asks_no_process_again() {
        const auto window = _desktop->bring_to_front(10, "notepad.exe");
        const auto dialog = _desktop->bring_to_front(30, "script-fu");
        _desktop->windows.transient_for[dialog] = window;
        _detector->poll_foreground_process();
        QCOMPARE(_desktop->processes.name_queries, 2);
        _detector->poll_foreground_process();
        _detector->poll_foreground_process();
        QCOMPARE(_desktop->processes.name_queries, 2);

        _desktop->processes.names[30] = "autre.exe";
        _desktop->windows.notify_change();
        _detector->poll_foreground_process();
        QCOMPARE(_desktop->processes.name_queries, 4);
        _desktop->bring_to_front(10, "notepad.exe");
        _detector->poll_foreground_process();
        QCOMPARE(_desktop->processes.name_queries, 5);
        QCOMPARE(reported(), (QStringList{"script-fu|notepad.exe", "autre.exe|notepad.exe", "notepad.exe"}));
    }

    // A module of a program is told by its window: a new class or title is a new report, and a dialog is
    // known by the window it belongs to.
    void the_window_in_front_says_which_module_it_is() {
        const auto writer = _desktop->bring_to_front(10, "soffice.bin");
        _desktop->windows.identities[writer] = {{"libreoffice", "libreoffice-writer"},
                                                "a.odt - LibreOffice Writer"};
        _detector->poll_foreground_process();
        const auto dialog = _desktop->bring_to_front(10, "soffice.bin");
        _desktop->windows.identities[dialog] = {{"soffice", "Soffice"}, "Imprimer"};
        _desktop->windows.transient_for[dialog] = writer;
        _detector->poll_foreground_process(); // the same module: nothing new
        const auto calc = _desktop->bring_to_front(10, "soffice.bin");
        _desktop->windows.identities[calc] = {{"libreoffice", "libreoffice-calc"},
                                              "b.ods - LibreOffice Calc"};
        _detector->poll_foreground_process();
        _desktop->windows.identities[calc].title = "c.ods - LibreOffice Calc";
        _detector->poll_foreground_process();
        QCOMPARE(_reports->count(), 3);
        const auto first = _reports->at(0).at(0).value<ForegroundApp>();
        QCOMPARE(first.window.classes, (std::vector<std::string>{"libreoffice", "libreoffice-writer"}));
        QVERIFY(!first.desktop);
        QCOMPARE(_reports->at(1).at(0).value<ForegroundApp>().window.classes.back(),
                 std::string("libreoffice-calc"));
        QCOMPARE(_reports->at(2).at(0).value<ForegroundApp>().window.title,
                 std::string("c.ods - LibreOffice Calc"));
    }

    // The desktop in front is reported once, with no window in front as with one of the desktop's.
    void the_desktop_in_front_is_reported_data() {
        QTest::addColumn<bool>("with_window");
        QTest::addRow("no window") << false;
        QTest::addRow("the shell's window") << true;
    }
    void the_desktop_in_front_is_reported() {
        QFETCH(bool, with_window);
        _desktop->bring_to_front(10, "notepad.exe");
        _detector->poll_foreground_process();
        if (with_window) {
            _desktop->bring_to_front(20, "explorer.exe");
        } else {
            _desktop->windows.front.reset();
        }
        _desktop->windows.desktop = true;
        _detector->poll_foreground_process();
        _detector->poll_foreground_process();
        _desktop->windows.desktop = false;
        _desktop->windows.front.reset();
        _detector->poll_foreground_process(); // nothing that can be named: nothing reported
        QCOMPARE(_reports->count(), 2);
        const auto desktop = _reports->at(1).at(0).value<ForegroundApp>();
        QVERIFY(desktop.desktop);
        QCOMPARE(desktop.names,
                 with_window ? std::vector<std::string>{"explorer.exe"} : std::vector<std::string>{});
    }

    void an_ignored_report_is_not_repeated() {
        _desktop->bring_to_front(10, "notepad.exe");
        _detector->poll_foreground_process();
        for (int i = 0; i < 5; ++i) {
            _detector->poll_foreground_process();
        }
        QCOMPARE(_reports->count(), 1);
    }
};

QTEST_GUILESS_MAIN(AppDetectorTest)
#include "test_app_detector.moc"
