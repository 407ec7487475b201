#include "core/app_detector.h"
#include "fake_foreground_platform.h"

#include <QSignalSpy>
#include <QTest>

using namespace quorvia;

class AppDetectorTest : public QObject {
    Q_OBJECT

    std::shared_ptr<FakeForegroundPlatform> _windows;
    std::unique_ptr<ActiveAppDetector> _detector;
    std::unique_ptr<QSignalSpy> _reports;

    QStringList reported() const {
        QStringList names;
        for (const auto& args : *_reports) {
            names << args.at(0).toString();
        }
        return names;
    }

private Q_SLOTS:
    void init() {
        _windows = std::make_shared<FakeForegroundPlatform>();
        _detector = std::make_unique<ActiveAppDetector>(100, nullptr, _windows);
        _reports = std::make_unique<QSignalSpy>(_detector.get(), &ActiveAppDetector::active_process_changed);
    }

    void first_poll_reports_synchronously_inside_start() {
        _windows->bring_to_front(10, "Anything.EXE");
        _detector->start();
        QCOMPARE(reported(), QStringList{"Anything.EXE"});
        _detector->stop();
    }

    void changes_are_reported_once_with_the_name_as_given() {
        _windows->bring_to_front(10, "notepad.exe");
        _detector->_poll_foreground_process();
        _windows->bring_to_front(10, "notepad.exe"); // another window of the same process
        _detector->_poll_foreground_process();
        _windows->bring_to_front(11, "notepad.exe"); // another instance
        _detector->_poll_foreground_process();
        _windows->bring_to_front(12, "NOTEPAD.EXE"); // only the case differs
        _detector->_poll_foreground_process();
        _windows->bring_to_front(13, "inconnu.exe");
        _detector->_poll_foreground_process();
        _windows->bring_to_front(10, "notepad.exe");
        _detector->_poll_foreground_process();
        QCOMPARE(reported(), (QStringList{"notepad.exe", "inconnu.exe", "notepad.exe"}));
    }

    void own_windows_and_unresolved_polls_report_nothing() {
        _windows->bring_to_front(10, "notepad.exe");
        _detector->_poll_foreground_process();

        _windows->bring_to_front(FakeForegroundPlatform::own_pid, "quorvia");
        _detector->_poll_foreground_process();
        _windows->front.reset(); // no window in front
        _detector->_poll_foreground_process();
        _windows->bring_to_front(20, "gone.exe");
        _windows->names.erase(20); // the process ended, or its name is denied
        _detector->_poll_foreground_process();
        _windows->owners[*_windows->front] = 0; // no owner found
        _detector->_poll_foreground_process();
        QCOMPARE(reported(), QStringList{"notepad.exe"});

        // Back to the application reported last: still nothing new.
        _windows->bring_to_front(10, "notepad.exe");
        _detector->_poll_foreground_process();
        QCOMPARE(reported(), QStringList{"notepad.exe"});

        // A failed lookup is not remembered: the next poll resolves afresh.
        _windows->bring_to_front(20, "gone.exe");
        _windows->names.erase(20);
        _detector->_poll_foreground_process();
        _windows->names[20] = "back.exe";
        _detector->_poll_foreground_process();
        QCOMPARE(reported(), (QStringList{"notepad.exe", "back.exe"}));
    }

    void timer_polls_after_start() {
        _detector = std::make_unique<ActiveAppDetector>(10, nullptr, _windows);
        _reports = std::make_unique<QSignalSpy>(_detector.get(), &ActiveAppDetector::active_process_changed);
        _detector->start();
        _windows->bring_to_front(10, "later.exe");
        QTRY_COMPARE(reported(), QStringList{"later.exe"});
    }

    void an_ignored_report_is_not_repeated() {
        _windows->bring_to_front(10, "notepad.exe");
        _detector->_poll_foreground_process();
        for (int i = 0; i < 5; ++i) {
            _detector->_poll_foreground_process();
        }
        QCOMPARE(_reports->count(), 1);
    }
};

QTEST_GUILESS_MAIN(AppDetectorTest)
#include "test_app_detector.moc"
