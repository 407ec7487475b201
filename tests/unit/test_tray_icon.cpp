#include "offscreen_screen.h"
#include "tests/support/overlay_probe.h"
#include "shell_fixture.h"
#include "tests/support/program_texts.h"
#include "ui/overlay_window.h"
#include "ui/settings_window.h"
#include "ui/tray_icon.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>

using namespace quorvia;

namespace {

QAction* menu_action(TrayIconController& tray, const QString& text) {
    for (QAction* action : tray.menu()->actions()) {
        if (action->text() == text) {
            return action;
        }
    }
    return nullptr;
}

void click_icon(TrayIconController& tray,
                QSystemTrayIcon::ActivationReason reason = QSystemTrayIcon::Trigger) {
    Q_EMIT tray.tray()->activated(reason);
}

} // namespace

class TrayIconTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void placeholder_icon_pixels() {
        const QImage image = TrayIconController::build_placeholder_icon().toImage();
        QCOMPARE(image.size(), QSize(64, 64));
        for (const QPoint margin :
             {QPoint(0, 0), QPoint(3, 3), QPoint(63, 63), QPoint(60, 3), QPoint(32, 2)}) {
            QCOMPARE(qAlpha(image.pixel(margin)), 0);
        }
        QCOMPARE(QColor(image.pixel(32, 32)), QColor("#7C3AED"));
        QCOMPARE(qAlpha(image.pixel(32, 32)), 255);
        QCOMPARE(qAlpha(image.pixel(32, 4)), 255); // straight edge inside the rectangle
        // The corner is rounded: cut off at the very corner, antialiased along the arc.
        QCOMPARE(qAlpha(image.pixel(4, 4)), 0);
        QCOMPARE(qAlpha(image.pixel(5, 5)), 0);
        bool partly_covered = false;
        for (int x = 4; x < 12; ++x) {
            const int alpha = qAlpha(image.pixel(x, x));
            partly_covered = partly_covered || (alpha > 0 && alpha < 255);
        }
        QVERIFY(partly_covered);
        QCOMPARE(qAlpha(image.pixel(12, 12)), 255);
    }

    void icon_tooltip_and_menu() {
        ShellFixture fixture;
        auto& shell = fixture.start();
        TrayIconController& tray = *shell.tray();
        QCOMPARE(tray.tray()->toolTip(), QString("QuorviaApp"));
        QVERIFY(!tray.tray()->icon().isNull());
        QCOMPARE(tray.tray()->contextMenu(), tray.menu());
        QVERIFY(tray.menu()->parent() == nullptr);
        QStringList entries;
        for (QAction* action : tray.menu()->actions()) {
            entries << (action->isSeparator() ? QString("---") : action->text());
        }
        QCOMPARE(entries, (QStringList{kShowOverlayEntry, kSearchEntry, kSettingsEntry, "---", kQuitEntry}));
    }

    void click_toggles_without_touching_the_close_flag() {
        ShellFixture fixture;
        auto& shell = fixture.start();
        OverlayWindow& overlay = *shell.overlay();
        click_icon(*shell.tray());
        QVERIFY(!overlay.isVisible());
        QVERIFY(!overlay.is_user_closed());
        shell.on_process_changed({{"notepad.exe"}}); // the next application shows it again
        QVERIFY(overlay.isVisible());
        click_icon(*shell.tray());
        click_icon(*shell.tray());
        QVERIFY(overlay.isVisible());
    }

    void other_activation_reasons_are_ignored_data() {
        QTest::addColumn<int>("reason");
        QTest::addRow("double click") << int(QSystemTrayIcon::DoubleClick);
        QTest::addRow("middle click") << int(QSystemTrayIcon::MiddleClick);
        QTest::addRow("context menu") << int(QSystemTrayIcon::Context);
        QTest::addRow("unknown") << int(QSystemTrayIcon::Unknown);
    }
    void other_activation_reasons_are_ignored() {
        QFETCH(int, reason);
        ShellFixture fixture;
        auto& shell = fixture.start();
        click_icon(*shell.tray(), QSystemTrayIcon::ActivationReason(reason));
        QVERIFY(shell.overlay()->isVisible());
        shell.overlay()->hide();
        click_icon(*shell.tray(), QSystemTrayIcon::ActivationReason(reason));
        QVERIFY(!shell.overlay()->isVisible());
    }

    void close_button_keeps_it_hidden_until_the_icon() {
        ShellFixture fixture;
        auto& shell = fixture.start();
        OverlayWindow& overlay = *shell.overlay();
        overlay.findChild<QPushButton*>("CloseBtn")->click();
        shell.on_process_changed({{"inconnu.exe"}});
        shell.on_process_changed({{"notepad.exe"}});
        QVERIFY(!overlay.isVisible());
        click_icon(*shell.tray());
        QVERIFY(overlay.isVisible());
        QCOMPARE(overlay_title(overlay), QString("Bloc-notes"));

        overlay.findChild<QPushButton*>("CloseBtn")->click();
        shell.on_process_changed({{"inconnu.exe"}});
        menu_action(*shell.tray(), kShowOverlayEntry)->trigger();
        QVERIFY(overlay.isVisible());
        QCOMPARE(overlay_title(overlay), QString("Quorvia"));
        menu_action(*shell.tray(), kShowOverlayEntry)->trigger();
        QVERIFY(overlay.isVisible());
    }

    void settings_entry_shows_the_one_window() {
        ShellFixture fixture;
        auto& shell = fixture.start();
        QAction* settings = menu_action(*shell.tray(), kSettingsEntry);
        settings->trigger();
        QVERIFY(shell.settings_window()->isVisible());
        shell.settings_window()->close();
        settings->trigger();
        QVERIFY(shell.settings_window()->isVisible());
        const auto windows = QApplication::topLevelWidgets();
        QCOMPARE(std::count_if(windows.begin(), windows.end(),
                               [](QWidget* w) { return qobject_cast<SettingsWindow*>(w) != nullptr; }),
                 1);
    }

    void quit_ends_the_event_loop_with_zero() {
        ShellFixture fixture;
        auto& shell = fixture.start();
        QApplication::setQuitOnLastWindowClosed(false);
        shell.overlay()->hide();
        shell.settings_window()->show();
        shell.settings_window()->close(); // closing the last window does not end the program
        QTimer::singleShot(0, [&] { menu_action(*shell.tray(), kQuitEntry)->trigger(); });
        QCOMPARE(QApplication::exec(), 0);
    }
};

QUORVIA_TEST_MAIN_WITH_SCREEN(TrayIconTest, 1280, 800)
#include "test_tray_icon.moc"
