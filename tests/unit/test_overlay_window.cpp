#include "core/sheet_builder.h"
#include "offscreen_screen.h"
#include "overlay_probe.h"
#include "shipped_sheets.h"
#include "tests/support/program_texts.h"
#include "ui/overlay_window.h"
#include "ui/text_label.h"

#include <QAccessible>
#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <climits>

using namespace quorvia;

namespace {

const QString waiting = "W:" + kWaitingMessage;

ShortcutSheet entry_with_rows(int rows) {
    ShortcutSheet sheet{"Long", {{"Tout", {}}}};
    for (int i = 0; i < rows; ++i) {
        sheet.categories[0].rows.push_back(
            {"Ctrl+" + QString::number(i), QString::fromUtf8("Action numéro ") + QString::number(i)});
    }
    return sheet;
}

// Lays out and paints what is pending, as the event loop does before the user sees the overlay.
void settle() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

void press(QWidget* widget, Qt::MouseButton button, QPoint at) {
    QTest::mousePress(widget, button, Qt::NoModifier, at);
}

} // namespace

class OverlayWindowTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void starts_shown_with_title_over_empty_content() {
        OverlayWindow overlay;
        QVERIFY(overlay.isVisible());
        QCOMPARE(overlay_title(overlay), QString("Quorvia"));
        QVERIFY(overlay_content(overlay).isEmpty());
        QCOMPARE(overlay.size(), QSize(320, 450));
        QCOMPARE(overlay.minimumSize(), QSize(320, 450));
        QCOMPARE(overlay.maximumSize(), QSize(320, 450));
        QCOMPARE(overlay.objectName(), QString("OverlayRoot"));
        const auto flags = overlay.windowFlags();
        QVERIFY(flags.testFlag(Qt::Tool));
        QVERIFY(flags.testFlag(Qt::FramelessWindowHint));
        QVERIFY(flags.testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(flags.testFlag(Qt::WindowDoesNotAcceptFocus));
        QVERIFY(overlay.testAttribute(Qt::WA_ShowWithoutActivating));
        auto* close = overlay.findChild<QPushButton*>("CloseBtn");
        QCOMPARE(close->text(), QString(QChar(0x00D7)));
        QCOMPARE(close->cursor().shape(), Qt::PointingHandCursor);
        auto* scroll = overlay.findChild<QScrollArea*>("OverlayScroll");
        QCOMPARE(scroll->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(scroll->frameShape(), QFrame::NoFrame);
        QCOMPARE(scroll->widget()->objectName(), QString("ContentHost"));
    }

    void default_placement_leaves_20_columns_and_60_rows() {
        // The test screen is 800 x 560, like an 800 x 600 screen with a 40-pixel task bar.
        OverlayWindow overlay;
        QCOMPARE(overlay.pos(), QPoint(460, 50));
    }

    void saved_position_data() {
        QTest::addColumn<QPoint>("saved");
        QTest::addColumn<QPoint>("expected");
        QTest::addRow("on screen") << QPoint(150, 20) << QPoint(150, 20);
        QTest::addRow("partly off screen") << QPoint(700, -100) << QPoint(700, -100);
        QTest::addRow("beyond every screen") << QPoint(5000, 20) << QPoint(460, 50);
        QTest::addRow("left of every screen") << QPoint(-400, 20) << QPoint(460, 50);
        // The window's far corner lies beyond what an int holds.
        QTest::addRow("at the largest coordinates") << QPoint(INT_MAX, INT_MAX) << QPoint(460, 50);
        QTest::addRow("at the smallest coordinates") << QPoint(INT_MIN, INT_MIN) << QPoint(460, 50);
    }
    void saved_position() {
        QFETCH(QPoint, saved);
        QFETCH(QPoint, expected);
        OverlayWindow overlay(nullptr, saved);
        QCOMPARE(overlay.pos(), expected);
    }

    void renders_entries_data() {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("content");
        QTest::addRow("categories and rows in order")
            << QByteArray(R"({"app_name": "Bloc-notes", "shortcuts": [
                   {"category": "Fichier", "items": [{"keys": "Ctrl+S", "description": "Enregistrer"},
                                                     {"keys": "Ctrl+Maj+S", "description": "Enregistrer sous"}]},
                   {"category": "Édition", "items": [{"keys": "Ctrl+Z", "description": "Annuler"}]}]})")
            << "Bloc-notes"
            << QStringList{"C:Fichier", "R:Ctrl+S|Enregistrer", "R:Ctrl+Maj+S|Enregistrer sous", "C:Édition",
                           "R:Ctrl+Z|Annuler"};
        QTest::addRow("non-objects skipped")
            << QByteArray(
                   R"({"app_name": "A", "shortcuts": ["x", {"category": "Un", "items": [1, {"keys": "F1"}, null]},
                   5, null, {"category": "Deux"}]})")
            << "A" << QStringList{"C:Un", "R:F1|", "C:Deux"};
        QTest::addRow("missing and empty values")
            << QByteArray(R"({"app_name": "", "shortcuts": [{"items": [{"description": "Seule"}]},
                                                          {"category": null, "items": "pas une liste"}]})")
            << "Application" << QStringList{"C:", "R:|Seule", "C:"};
        QTest::addRow("no shortcuts")
            << QByteArray(R"({"app_name": null})") << "Application" << QStringList{};
        QTest::addRow("shortcuts not an array")
            << QByteArray(R"({"app_name": "S", "shortcuts": "texte"})") << "S" << QStringList{};
        QTest::addRow("numbers and literals as text")
            << QByteArray(
                   R"({"app_name": -42, "shortcuts": [{"category": 7, "items": [{"keys": true, "description": 1.5}]}]})")
            << "-42" << QStringList{"C:7", "R:true|1.5"};
        // Texts from a file are shown as written: markup is neither drawn nor followed.
        QTest::addRow("markup is text")
            << QByteArray(
                   R"({"app_name": "<b>Gras</b>", "shortcuts": [{"category": "<h1>Titre</h1>", "items": [
                   {"keys": "<i>Ctrl</i>+P", "description": "Insérer une balise <p> vide"},
                   {"keys": "&lt;div&gt;", "description": "<img src='/dev/zero'>"}]}]})")
            << "<b>Gras</b>"
            << QStringList{"C:<h1>Titre</h1>",
                           QString::fromUtf8("R:<i>Ctrl</i>+P|Insérer une balise <p> vide"),
                           "R:&lt;div&gt;|<img src='/dev/zero'>"};
    }
    void renders_entries() {
        QFETCH(QByteArray, entry);
        QFETCH(QString, title);
        QFETCH(QStringList, content);
        OverlayWindow overlay;
        overlay.show_idle_state();
        overlay.update_shortcuts(build_sheet(Json::parse(entry.toStdString()), "windows"));
        QCOMPARE(overlay_title(overlay), title);
        QCOMPARE(overlay_content(overlay), content);
        for (const QLabel* label : overlay.findChildren<QLabel*>()) {
            QCOMPARE(label->textFormat(), Qt::PlainText);
        }
    }

    void waiting_message_replaces_content() {
        OverlayWindow overlay;
        overlay.update_shortcuts(entry_with_rows(3));
        overlay.show_idle_state();
        QCOMPARE(overlay_title(overlay), QString("Quorvia"));
        QCOMPARE(overlay_content(overlay), QStringList{waiting});
        auto* message = overlay.findChild<QWidget*>("ContentHost")->findChild<QLabel*>("Description");
        QCOMPARE(message->alignment(), Qt::AlignCenter);
        QVERIFY(message->wordWrap());
    }

    void replaced_widgets_are_released_later() {
        OverlayWindow overlay;
        overlay.update_shortcuts(entry_with_rows(2));
        QPointer<QWidget> old_row = overlay.findChild<QWidget*>("ContentHost")->layout()->itemAt(1)->widget();
        overlay.show_idle_state();
        QVERIFY(old_row);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!old_row);
        QCOMPARE(overlay.findChild<QWidget*>("ContentHost")->layout()->count(), 2);
    }

    void show_rule_respects_close_button() {
        OverlayWindow overlay;
        overlay.hide();
        overlay.show_idle_state();
        QVERIFY(overlay.isVisible());

        overlay.findChild<QPushButton*>("CloseBtn")->click();
        QVERIFY(!overlay.isVisible());
        QVERIFY(overlay.is_user_closed());
        overlay.update_shortcuts(entry_with_rows(1));
        QVERIFY(!overlay.isVisible());
        QCOMPARE(overlay_title(overlay), QString("Long"));

        overlay.show_overlay();
        QVERIFY(overlay.isVisible());
        QVERIFY(!overlay.is_user_closed());
        QCOMPARE(overlay_content(overlay), (QStringList{"C:Tout", "R:Ctrl+0|Action numéro 0"}));
    }

    // New shortcut files replace what a hidden overlay holds without bringing it back.
    void a_rendering_that_reveals_nothing_keeps_a_hidden_overlay_hidden() {
        OverlayWindow overlay;
        overlay.hide();
        overlay.update_shortcuts(entry_with_rows(1), OverlayWindow::Reveal::never);
        QVERIFY(!overlay.isVisible());
        QCOMPARE(overlay_content(overlay), (QStringList{"C:Tout", "R:Ctrl+0|Action numéro 0"}));
        overlay.show_idle_state(OverlayWindow::Reveal::never);
        QVERIFY(!overlay.isVisible());
        QCOMPARE(overlay_content(overlay), QStringList{waiting});

        overlay.show();
        overlay.update_shortcuts(entry_with_rows(2), OverlayWindow::Reveal::never);
        QVERIFY(overlay.isVisible());
        QCOMPARE(overlay_content(overlay).size(), 3);
    }

    void clear_and_hide_keeps_user_choice() {
        OverlayWindow overlay;
        overlay.update_shortcuts(entry_with_rows(1));
        overlay.clear_and_hide();
        QVERIFY(!overlay.isVisible());
        QCOMPARE(overlay_title(overlay), QString("Quorvia"));
        QVERIFY(overlay_content(overlay).isEmpty());
        overlay.show_idle_state();
        QVERIFY(overlay.isVisible());
    }

    // Another application's list opens at its top; the same list, reached again (through another of the
    // file's names), keeps the place the user scrolled to. Neither moves the window.
    void scrolling_follows_the_list_shown_data() {
        QTest::addColumn<QString>("between");
        QTest::addColumn<int>("rows_after");
        QTest::addColumn<bool>("kept");
        QTest::addRow("the same list again") << "" << 60 << true;
        QTest::addRow("another list") << "" << 61 << false;
        QTest::addRow("the same list after the waiting message") << "idle" << 60 << false;
    }
    void scrolling_follows_the_list_shown() {
        QFETCH(QString, between);
        QFETCH(int, rows_after);
        QFETCH(bool, kept);
        OverlayWindow overlay(nullptr, QPoint(100, 40));
        overlay.update_shortcuts(entry_with_rows(60));
        auto* bar = overlay.findChild<QScrollArea*>("OverlayScroll")->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 200);
        bar->setValue(200);
        if (between == "idle") {
            overlay.show_idle_state();
            QCoreApplication::processEvents();
        }
        overlay.update_shortcuts(entry_with_rows(rows_after));
        QCoreApplication::processEvents();
        QCOMPARE(bar->value(), kept ? 200 : 0);
        QCOMPARE(overlay.pos(), QPoint(100, 40));
    }

    // The badges of one list share a width, so that the descriptions form a column: the widest badge's, up
    // to two fifths of the row, where a longer key wraps inside its badge (a single key name that cannot
    // wrap widens the column instead); and never narrower than one and a half times a badge's height.
    void key_badges_share_a_column_data() {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("width");
        for (const QString& theme : QStringList{"dark", "light"}) {
            QTest::addRow("%s, one-key badges", qPrintable(theme))
                << theme << QStringList{"J", "K", "F"} << "minimum";
            QTest::addRow("%s, the widest badge", qPrintable(theme))
                << theme << QStringList{"F1", "Ctrl+S", "Ctrl+Maj+P"} << "widest";
            QTest::addRow("%s, a key longer than the cap", qPrintable(theme))
                << theme << QStringList{"F1", "Ctrl+S", QString::fromUtf8("Ctrl+Maj+Retour arrière")}
                << "cap";
            QTest::addRow("%s, a key name longer than the cap", qPrintable(theme))
                << theme << QStringList{"F1", "Ctrl+Alt+Maj+PageSuivanteEncore"} << "part";
        }
    }
    void key_badges_share_a_column() {
        QFETCH(QString, theme);
        QFETCH(QStringList, keys);
        QFETCH(QString, width);
        OverlayWindow overlay(nullptr, QPoint(0, 0));
        overlay.apply_theme(shipped_sheet(theme));
        ShortcutSheet sheet{"Touches", {{"Tout", {}}}};
        for (const QString& key : keys) {
            sheet.categories[0].rows.push_back({key, QString::fromUtf8("Une action à faire")});
        }
        overlay.update_shortcuts(sheet);
        settle();

        const QList<TextLabel*> badges = overlay.findChildren<TextLabel*>("KeyBadge");
        const QList<QLabel*> descriptions = overlay.findChildren<QLabel*>("Description");
        QCOMPARE(badges.size(), keys.size());
        const int column = badges.first()->width();
        const int one_line = badges.first()->height();
        const int row = badges.first()->parentWidget()->layout()->contentsRect().width();
        int widest = 0;
        for (int i = 0; i < badges.size(); ++i) {
            TextLabel* badge = badges[i];
            QCOMPARE(badge->width(), column);
            QCOMPARE(badge->alignment(), Qt::AlignCenter);
            QCOMPARE(descriptions[i]->mapTo(&overlay, QPoint(0, 0)).x(),
                     descriptions.first()->mapTo(&overlay, QPoint(0, 0)).x());
            // The whole text shows: on one line, or wrapped inside a badge tall enough for it.
            QVERIFY(badge->one_line_width() <= column || (badge->wordWrap() && badge->height() > one_line));
            QVERIFY(badge->heightForWidth(column) <= badge->height() || !badge->wordWrap());
            widest = std::max(widest, badge->one_line_width());
        }
        QVERIFY(column >= one_line * 3 / 2);
        if (width == "minimum") {
            QCOMPARE(column, one_line * 3 / 2);
        } else if (width == "widest") {
            QCOMPARE(column, widest);
        } else if (width == "cap") {
            QCOMPARE(column, row * 2 / 5);
        } else {
            QVERIFY(column > row * 2 / 5);
            QVERIFY(column <= row * 3 / 5);
        }
        // Wrapped or not, the keys read as they are written.
        QCOMPARE(overlay_content(overlay).mid(1).size(), keys.size());
        for (int i = 0; i < keys.size(); ++i) {
            QCOMPARE(overlay_content(overlay).at(i + 1),
                     "R:" + keys[i] + QString::fromUtf8("|Une action à faire"));
        }
    }

    void drag_moves_and_reports_once_at_release() {
        OverlayWindow overlay(nullptr, QPoint(100, 100));
        QSignalSpy moved(&overlay, &OverlayWindow::position_changed);
        QWidget* title = overlay.findChild<QLabel*>("AppTitle");

        press(title, Qt::LeftButton, QPoint(5, 5));
        QTest::mouseRelease(title, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QCOMPARE(moved.count(), 0);

        press(title, Qt::LeftButton, QPoint(5, 5));
        QTest::mouseMove(title, QPoint(35, 25));
        QCOMPARE(overlay.pos(), QPoint(130, 120));
        QCOMPARE(moved.count(), 0);
        QTest::mouseRelease(title, Qt::LeftButton, Qt::NoModifier, QPoint(35, 25));
        QCOMPARE(moved.count(), 1);
        QCOMPARE(moved.at(0), (QList<QVariant>{130, 120}));
    }

    // Nothing changes under the user's hand; at the release the latest report of the drag is shown, since
    // the application in front is reported only once.
    void rendering_during_a_press_is_shown_at_the_release_data() {
        QTest::addColumn<QStringList>("during");
        QTest::addColumn<QString>("title_after");
        QTest::addRow("nothing") << QStringList{} << "Quorvia";
        QTest::addRow("one application") << QStringList{"Long"} << "Long";
        QTest::addRow("two, the last one shown") << QStringList{"Long", "Other"} << "Other";
        QTest::addRow("an application, then none") << QStringList{"Long", "idle"} << "Quorvia";
    }
    void rendering_during_a_press_is_shown_at_the_release() {
        QFETCH(QStringList, during);
        QFETCH(QString, title_after);
        OverlayWindow overlay;
        overlay.show_idle_state();
        QWidget* title = overlay.findChild<QLabel*>("AppTitle");
        press(title, Qt::LeftButton, QPoint(5, 5));
        QVERIFY(overlay.is_dragging());
        for (const QString& next : during) {
            if (next == "idle") {
                overlay.show_idle_state();
            } else {
                ShortcutSheet sheet = entry_with_rows(1);
                sheet.title = next;
                overlay.update_shortcuts(sheet);
            }
        }
        QCOMPARE(overlay_title(overlay), QString("Quorvia"));
        QCOMPARE(overlay_content(overlay), QStringList{waiting});
        QTest::mouseRelease(title, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QVERIFY(!overlay.is_dragging());
        QCOMPARE(overlay_title(overlay), title_after);
        QCOMPARE(overlay_content(overlay).size(), title_after == "Quorvia" ? 1 : 2);
    }

    void right_button_neither_starts_nor_ends_a_drag() {
        OverlayWindow overlay(nullptr, QPoint(100, 100));
        QSignalSpy moved(&overlay, &OverlayWindow::position_changed);
        QWidget* title = overlay.findChild<QLabel*>("AppTitle");
        press(title, Qt::RightButton, QPoint(5, 5));
        QVERIFY(!overlay.is_dragging());

        press(title, Qt::LeftButton, QPoint(5, 5));
        press(title, Qt::RightButton, QPoint(5, 5));
        QTest::mouseRelease(title, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
        QVERIFY(overlay.is_dragging());
        QTest::mouseMove(title, QPoint(15, 5));
        QTest::mouseRelease(title, Qt::LeftButton, Qt::NoModifier, QPoint(15, 5));
        QCOMPARE(moved.count(), 1);
        QCOMPARE(overlay.pos(), QPoint(110, 100));
    }

    void accessible_children_are_checked_by_index() {
        // A screen reader may ask with a child count from before the scroll bar went away.
        OverlayWindow overlay;
        overlay.update_shortcuts(entry_with_rows(60));
        QAccessibleInterface* scroll =
            QAccessible::queryAccessibleInterface(overlay.findChild<QScrollArea*>("OverlayScroll"));
        QVERIFY(scroll);
        const int before = scroll->childCount();
        overlay.show_idle_state();
        QCoreApplication::processEvents();
        QVERIFY(scroll->childCount() <= before);
        QVERIFY(scroll->child(before + 5) == nullptr);
        QVERIFY(scroll->child(-1) == nullptr);
        QVERIFY(scroll->childCount() >= 1);
    }

    void close_button_press_starts_no_drag() {
        OverlayWindow overlay;
        auto* close = overlay.findChild<QPushButton*>("CloseBtn");
        press(close, Qt::LeftButton, QPoint(3, 3));
        QVERIFY(!overlay.is_dragging());
        QTest::mouseRelease(close, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
        QVERIFY(overlay.is_user_closed());
    }
};

QUORVIA_TEST_MAIN_WITH_SCREEN(OverlayWindowTest, 800, 560)
#include "test_overlay_window.moc"
