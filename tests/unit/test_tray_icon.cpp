#include "offscreen_screen.h"
#include "tests/support/overlay_probe.h"
#include "shell_fixture.h"
#include "tests/support/program_texts.h"
#include "ui/app_icon.h"
#include "ui/overlay_window.h"
#include "ui/settings_window.h"
#include "ui/tray_icon.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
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
    void icon_pictures_data() {
        QTest::addColumn<int>("size");
        for (const int size : {16, 32, 64, 256}) {
            QTest::addRow("%d px", size) << size;
        }
    }

    // A violet key cap bearing a white Q: transparent corners, the key's face in the middle (inside the
    // Q's ring), the ring above that, the key's darker skirt below the face, at every size it is drawn.
    void icon_pictures() {
        QFETCH(int, size);
        const QImage image = app_icon_image(size);
        QCOMPARE(image.size(), QSize(size, size));
        const auto at = [&](qreal x, qreal y) {
            return image.pixelColor(int(x * size / app_icon_units), int(y * size / app_icon_units));
        };
        for (const QPointF corner : {QPointF(0, 0), QPointF(255, 0), QPointF(0, 255), QPointF(255, 255)}) {
            QCOMPARE(at(corner.x(), corner.y()).alpha(), 0);
        }
        QCOMPARE(at(app_icon_ring_centre_x, app_icon_ring_centre_y), app_icon_face_colour);
        QVERIFY2(at(128, 64).lightness() > 250, qPrintable(at(128, 64).name()));
        const QColor skirt = at(128, 232);
        QCOMPARE(skirt.alpha(), 255);
        QVERIFY2(skirt.value() < app_icon_face_colour.value(), qPrintable(skirt.name()));
    }

    // Where no icon theme has the themed icon, the tray shows the program's own in every size it may ask for.
    void placeholder_icon_is_the_programs_icon_in_every_size() {
        const QIcon icon = TrayIconController::build_placeholder_icon();
        const QList<QSize> sizes = icon.availableSizes();
        for (const int size : {16, 24, 32, 48, 64, 256}) {
            QVERIFY2(sizes.contains(QSize(size, size)), qPrintable(QString::number(size)));
        }
        QCOMPARE(icon.pixmap(64).toImage(),
                 app_icon_image(64).convertToFormat(icon.pixmap(64).toImage().format()));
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
        // Centred in the work area of the overlay's screen, above it, without a maximise button.
        const QRect work = shell.overlay()->screen()->availableGeometry();
        QCOMPARE(shell.settings_window()->geometry().center(), work.center());
        const Qt::WindowFlags flags = shell.settings_window()->windowFlags();
        QVERIFY(flags.testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(shell.settings_window()->windowIcon().availableSizes().contains(QSize(16, 16)));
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
