#include "platform/wayland/overlay_handling_choice.h"

#include <QTest>

using namespace quorvia;

Q_DECLARE_METATYPE(quorvia::OverlayHandling)

class TestOverlayHandlingChoice : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void the_wlroots_compositors_leave_the_overlay_to_itself_data() {
        QTest::addColumn<QString>("swaysock");
        QTest::addColumn<QString>("hyprland_signature");
        QTest::addColumn<QString>("wayland_display");
        QTest::addColumn<OverlayHandling>("expected");
        QTest::addRow("sway") << "/run/sway.sock" << "" << "wayland-1" << OverlayHandling::self;
        QTest::addRow("Hyprland") << "" << "sig" << "wayland-1" << OverlayHandling::self;
        QTest::addRow("KWin or GNOME Shell") << "" << "" << "wayland-0" << OverlayHandling::window_manager;
        QTest::addRow("X11") << "" << "" << "" << OverlayHandling::window_manager;
        // A socket left in the environment of an X11 session started from sway says nothing of this desktop.
        QTest::addRow("sway's socket on X11") << "/run/sway.sock" << "" << "" << OverlayHandling::window_manager;
    }

    void the_wlroots_compositors_leave_the_overlay_to_itself() {
        QFETCH(QString, swaysock);
        QFETCH(QString, hyprland_signature);
        QFETCH(QString, wayland_display);
        QFETCH(OverlayHandling, expected);
        SessionOffer offer;
        offer.swaysock = swaysock.toStdString();
        offer.hyprland_signature = hyprland_signature.toStdString();
        offer.wayland_display = wayland_display.toStdString();
        QCOMPARE(overlay_handling_for(offer), expected);
    }
};

QTEST_GUILESS_MAIN(TestOverlayHandlingChoice)
#include "test_overlay_handling_choice.moc"
