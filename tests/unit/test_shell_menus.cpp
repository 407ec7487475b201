#include "core/menu_sheets.h"
#include "shell_fixture.h"
#include "tests/support/overlay_probe.h"
#include "ui/overlay_window.h"
#include "ui/settings_window.h"

#include <QPushButton>

#include <QTest>

using namespace quorvia;

namespace {

// The application of process `pid` in front, known by `names`.
quorvia::ForegroundApp process(std::vector<std::string> names, quorvia::ProcessId pid) {
    quorvia::ForegroundApp app(std::move(names));
    app.pid = pid;
    return app;
}

constexpr ProcessId mousepad_pid = 300;

MenuSheet mousepad_menus(bool partial = false) {
    return {"Mousepad",
            {{"Fichier",
              {{"Nouveau", "n;<Alt>f:n;<Primary>n"},
               {"notes.txt", ";;"},
               {QString::fromUtf8("Enregistrer sous…"), "a;<Alt>f:a;<Primary><Shift>s"}}}},
            partial};
}

const QStringList mousepad_sheet{"C:Fichier", "R:Ctrl+N|Nouveau",
                                 QString::fromUtf8("R:Ctrl+Maj+S|Enregistrer sous…"),
                                 "C:" + menu_sheet_note()};

bool shows_waiting_message(const OverlayWindow& overlay) {
    const QStringList content = overlay_content(overlay);
    return content.size() == 1 && content.first().startsWith("W:");
}

} // namespace

class ShellMenusTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // No file knows the application: the waiting message while its menus are read, then what they say.
    void menus_read_when_no_file_knows_the_application() {
        ShellFixture fixture;
        auto& shell = fixture.start();
        fixture.desktop.processes.start_times[mousepad_pid] = 7;
        shell.on_process_changed(process({"mousepad"}, mousepad_pid));
        QVERIFY(shows_waiting_message(*shell.overlay()));
        QCOMPARE(fixture.menus.questions.size(), std::size_t(1));
        QCOMPARE(fixture.menus.questions.front().pid, mousepad_pid);
        fixture.menus.answer(mousepad_menus());
        QCOMPARE(overlay_title(*shell.overlay()), QString("Mousepad"));
        QCOMPARE(overlay_content(*shell.overlay()), mousepad_sheet);
    }

    // A file, shipped or the user's, always wins: the menus are not even asked.
    void a_file_wins_over_the_menus_data() {
        QTest::addColumn<bool>("own");
        QTest::addRow("shipped file") << false;
        QTest::addRow("own file") << true;
    }
    void a_file_wins_over_the_menus() {
        QFETCH(bool, own);
        ShellFixture fixture;
        const QByteArray file = R"({"app_name": "Mousepad du fichier", "process_names": ["mousepad"]})";
        if (own) {
            fixture.write_own("mousepad.json", file);
        } else {
            fixture.write("data/shortcuts/mousepad.json", file);
        }
        auto& shell = fixture.start();
        shell.on_process_changed(process({"mousepad"}, mousepad_pid));
        QCOMPARE(overlay_title(*shell.overlay()), QString("Mousepad du fichier"));
        QVERIFY(fixture.menus.questions.empty());
    }

    // An answer that comes once another application is in front changes nothing on the screen; the sheet is
    // there at once when the application comes back, without asking again.
    void late_answer_waits_for_its_application() {
        ShellFixture fixture;
        auto& shell = fixture.start();
        shell.on_process_changed(process({"mousepad"}, mousepad_pid));
        shell.on_process_changed(process({"notepad.exe"}, 100));
        fixture.menus.answer(mousepad_menus());
        QCOMPARE(overlay_title(*shell.overlay()), QString("Bloc-notes"));
        shell.on_process_changed(process({"mousepad"}, mousepad_pid));
        QCOMPARE(overlay_content(*shell.overlay()), mousepad_sheet);
        QVERIFY(fixture.menus.questions.empty());
    }

    // One reading per run of an application: a new process with the same id (another start time) is read
    // again.
    void one_reading_per_run() {
        ShellFixture fixture;
        auto& shell = fixture.start();
        fixture.desktop.processes.start_times[mousepad_pid] = 7;
        shell.on_process_changed(process({"mousepad"}, mousepad_pid));
        fixture.menus.answer(mousepad_menus());
        shell.on_process_changed(process({"inconnu"}, 0));
        shell.on_process_changed(process({"mousepad"}, mousepad_pid));
        QVERIFY(fixture.menus.questions.empty());
        fixture.desktop.processes.start_times[mousepad_pid] = 9;
        shell.on_process_changed(process({"inconnu"}, 0));
        shell.on_process_changed(process({"mousepad"}, mousepad_pid));
        QCOMPARE(fixture.menus.questions.size(), std::size_t(1));
        QVERIFY(shows_waiting_message(*shell.overlay()));
    }

    // A file written for the application while its menu sheet is shown takes its place.
    void a_file_written_later_takes_the_place_of_the_menus() {
        ShellFixture fixture;
        auto& shell = fixture.start();
        shell.on_process_changed(process({"mousepad"}, mousepad_pid));
        fixture.menus.answer(mousepad_menus());
        fixture.write_own("mousepad.json", R"({"app_name": "Mon Mousepad", "process_names": ["mousepad"]})");
        QTRY_COMPARE_WITH_TIMEOUT(overlay_title(*shell.overlay()), QString("Mon Mousepad"), 10000);
    }

    // Where the session's accessibility is off, the settings window offers to turn it on, and the offer goes
    // once it is on; a refusal is told and the offer stays.
    void accessibility_offered_where_it_is_off_data() {
        QTest::addColumn<bool>("on");
        QTest::addColumn<bool>("works");
        QTest::addRow("on: nothing offered") << true << true;
        QTest::addRow("off, turned on") << false << true;
        QTest::addRow("off, refused") << false << false;
    }
    void accessibility_offered_where_it_is_off() {
        QFETCH(bool, on);
        QFETCH(bool, works);
        ShellFixture fixture;
        fixture.menus.accessibility_on = on;
        fixture.menus.turning_on_works = works;
        auto& shell = fixture.start();
        auto* button = shell.settings_window()->findChild<QPushButton*>("AccessibilityButton");
        QVERIFY(button);
        QCOMPARE(button->isVisibleTo(shell.settings_window()), !on);
        if (on) {
            return;
        }
        button->click();
        QCOMPARE(fixture.menus.turn_on_requests, 1);
        QCOMPARE(button->isVisibleTo(shell.settings_window()), !works);
    }

    // What the cache asks again, with its own clock: nothing, or part of the menus, is asked again once the
    // wait has passed; a whole reading never.
    void asked_again_only_later_data() {
        QTest::addColumn<int>("answer"); // 0: nothing, 1: partial, 2: whole
        QTest::addColumn<bool>("asked_again");
        QTest::addRow("nothing") << 0 << true;
        QTest::addRow("partial") << 1 << true;
        QTest::addRow("whole") << 2 << false;
    }
    void asked_again_only_later() {
        QFETCH(int, answer);
        QFETCH(bool, asked_again);
        FakeMenuReader reader;
        FakeProcessPlatform processes;
        auto now = std::chrono::steady_clock::time_point();
        MenuSheets sheets(reader, processes, [&] { return now; });
        int read = 0;
        sheets.on_read([&](ProcessId) { ++read; });
        QVERIFY(!sheets.sheet_for(mousepad_pid));
        QVERIFY(!sheets.sheet_for(mousepad_pid)); // asking already: not asked twice
        QCOMPARE(reader.questions.size(), std::size_t(1));
        reader.answer(answer == 0 ? std::nullopt : std::optional(mousepad_menus(answer == 1)));
        QCOMPARE(read, 1);
        QCOMPARE(bool(sheets.sheet_for(mousepad_pid)), answer != 0);
        now += MenuSheets::ask_again_after - std::chrono::seconds(1);
        sheets.sheet_for(mousepad_pid);
        QVERIFY(reader.questions.empty());
        now += std::chrono::seconds(1);
        const auto sheet = sheets.sheet_for(mousepad_pid);
        QCOMPARE(reader.questions.size(), std::size_t(asked_again ? 1 : 0));
        QCOMPARE(bool(sheet), answer != 0); // a partial sheet stays shown meanwhile
    }

    // The runs remembered are bounded: the one asked longest ago is read again.
    void runs_remembered_are_bounded() {
        FakeMenuReader reader;
        FakeProcessPlatform processes;
        MenuSheets sheets(reader, processes);
        for (ProcessId pid = 1; pid <= ProcessId(MenuSheets::kept_runs) + 1; ++pid) {
            sheets.sheet_for(pid);
            reader.answer(mousepad_menus());
        }
        QVERIFY(sheets.sheet_for(ProcessId(MenuSheets::kept_runs) + 1));
        QVERIFY(reader.questions.empty());
        QVERIFY(!sheets.sheet_for(1));
        QCOMPARE(reader.questions.size(), std::size_t(1));
    }

    // A reading that arrives after the end reaches nothing.
    void answer_after_the_end() {
        FakeMenuReader reader;
        FakeProcessPlatform processes;
        {
            MenuSheets sheets(reader, processes);
            sheets.sheet_for(mousepad_pid);
        }
        reader.answer(mousepad_menus());
    }
};

QTEST_MAIN(ShellMenusTest)
#include "test_shell_menus.moc"
