#include "fake_foreground_platform.h"
#include "platform/wayland/common/reported_focus_platform.h"

#include <QTest>

#include <memory>

using namespace quorvia;

namespace {

// A compositor the test speaks for.
class ScriptedCompositor : public ReportedFocus {
public:
    void focus(std::optional<ReportedWindow> window) {
        report(window);
        set_x11_only(false);
    }
    void stop() { set_x11_only(true); }
};

ReportedWindow window(const char* key, std::optional<std::int64_t> pid, const char* app_id) {
    return ReportedWindow{key, pid, app_id, {}};
}

} // namespace

// A compositor's reports beside the X11 desktop of Xwayland: which one answers, and their windows never
// taken for each other whatever their numbers.
class ReportedFocusPlatformTest : public QObject {
    Q_OBJECT

    ScriptedCompositor* _compositor = nullptr;
    FakeForegroundPlatform* _x11 = nullptr;
    std::unique_ptr<ReportedFocusPlatform> _platform;
    int _notices = 0;

private Q_SLOTS:
    void init() {
        qputenv("XDG_DATA_HOME", "/nonexistent");
        qputenv("XDG_DATA_DIRS", "/nonexistent");
        auto compositor = std::make_unique<ScriptedCompositor>();
        auto x11 = std::make_unique<FakeForegroundPlatform>();
        _compositor = compositor.get();
        _x11 = x11.get();
        _platform = std::make_unique<ReportedFocusPlatform>(std::move(compositor), std::move(x11));
        _notices = 0;
        _platform->watch_changes([this] { ++_notices; });
        // The X11 window in front has the number the first report will have.
        const auto x11_window = _x11->bring_to_front(700);
        QCOMPARE(x11_window.number, std::uint64_t{1});
        _x11->transient_for[x11_window] = WindowId{2};
        _x11->application_names[x11_window] = {"xterm"};
    }

    void until_the_compositor_reports_x11_answers() {
        const auto front = _platform->foreground_window();
        QCOMPARE(front, _x11->front);
        QCOMPARE(_platform->window_process_id(*front), std::optional<ProcessId>(700));
        QCOMPARE(_platform->window_transient_owner(*front), std::optional(WindowId{2}));
        QCOMPARE(_platform->window_application_names(*front), std::vector<std::string>{"xterm"});
        // X11's own notices reach the watcher.
        _x11->notify_change();
        QCOMPARE(_notices, 1);
    }

    // A report's app_id is the window's class and its title what the compositor told; no focused window
    // reported is the desktop's own (a panel, an empty workspace), and X11 tells while reports are set aside.
    void a_report_says_what_the_window_is_and_when_the_desktop_is_in_front() {
        QVERIFY(!_platform->desktop_in_front(std::nullopt));
        _x11->desktop = true;
        QVERIFY(_platform->desktop_in_front(std::nullopt));
        _x11->identities[*_x11->front] = {{"xterm", "XTerm"}, "~"};
        QCOMPARE(_platform->window_identity(*_x11->front).title, std::string("~"));

        auto writer = window("w", 42, "libreoffice-writer");
        writer.title = "Sans nom 1 - LibreOffice Writer";
        _compositor->focus(writer);
        const auto front = _platform->foreground_window();
        QVERIFY(front);
        QVERIFY(!_platform->desktop_in_front(front));
        const WindowIdentity expected{{"libreoffice-writer"}, "Sans nom 1 - LibreOffice Writer"};
        QCOMPARE(_platform->window_identity(*front), expected);
        QCOMPARE(_platform->window_identity(WindowId{front->number + 1, WindowId::Kind::report}),
                 WindowIdentity{});
        _compositor->focus(std::nullopt);
        QCOMPARE(_platform->foreground_window(), std::nullopt);
        QVERIFY(_platform->desktop_in_front(std::nullopt));
        _x11->desktop = false;
        QVERIFY(_platform->desktop_in_front(std::nullopt));
    }

    void a_report_names_a_window_of_its_own_kind() {
        _compositor->focus(window("a", 42, "org.gnome.TextEditor"));
        QVERIFY(_notices > 0);
        const auto front = _platform->foreground_window();
        QVERIFY(front);
        QCOMPARE(front->kind, WindowId::Kind::report);
        QCOMPARE(front->number, std::uint64_t{1});
        QCOMPARE(_platform->window_process_id(*front), std::optional<ProcessId>(42));
        QCOMPARE(_platform->window_transient_owner(*front), std::nullopt);
        QCOMPARE(_platform->window_application_names(*front),
                 (std::vector<std::string>{"org.gnome.TextEditor", "TextEditor"}));
        // The X11 window of the same number is another window.
        QCOMPARE(_platform->window_process_id(*_x11->front), std::optional<ProcessId>(700));
        QCOMPARE(_platform->window_process_id(WindowId{1, WindowId::Kind::report}),
                 std::optional<ProcessId>(42));

        _compositor->focus(window("b", 43, "gedit"));
        QCOMPARE(_platform->window_process_id(*front), std::nullopt);
        QCOMPARE(_platform->foreground_window(), std::optional(WindowId{2, WindowId::Kind::report}));
    }

    // An Xwayland program that sets no pid: its owner comes from X11, its names from the report.
    void a_report_without_pid_is_looked_up_on_x11() {
        _compositor->focus(window("a", std::nullopt, "xterm-256"));
        const auto front = _platform->foreground_window();
        QCOMPARE(front, _x11->front);
        QCOMPARE(_platform->window_process_id(*front), std::optional<ProcessId>(700));
        QCOMPARE(_platform->window_application_names(*front), std::vector<std::string>{"xterm-256"});
    }

    void a_compositor_that_stops_leaves_x11_to_answer() {
        _compositor->focus(window("a", 42, "gedit"));
        _compositor->stop();
        QCOMPARE(_platform->foreground_window(), _x11->front);
        QCOMPARE(_platform->window_application_names(*_x11->front), std::vector<std::string>{"xterm"});
        _x11->front.reset();
        QCOMPARE(_platform->foreground_window(), std::nullopt);
    }

    void nothing_focused_is_no_window() {
        _compositor->focus(std::nullopt);
        QCOMPARE(_platform->foreground_window(), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(ReportedFocusPlatformTest)
#include "test_reported_focus_platform.moc"
