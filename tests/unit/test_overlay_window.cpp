#include "core/sheet_builder.h"
#include "core/sheet_limits.h"
#include "offscreen_screen.h"
#include "tests/support/overlay_probe.h"
#include "shipped_sheets.h"
#include "tests/support/program_texts.h"
#include "ui/overlay_window.h"
#include "ui/text_measure.h"
#include "ui/title_label.h"

#include <QAccessible>
#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>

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

// A sheet written as the overlay reads: its title, then "C:<category>" and "R:<keys>|<description>" lines.
ShortcutSheet sheet_of(const QStringList& lines) {
    ShortcutSheet sheet{lines.value(0), {}};
    for (const QString& line : lines.mid(1)) {
        if (line.startsWith("C:")) {
            sheet.categories.push_back({line.mid(2), {}});
        } else {
            const QStringList parts = line.mid(2).split('|');
            sheet.categories.back().rows.push_back({parts.value(0), parts.value(1)});
        }
    }
    return sheet;
}

// The content as a screen reader meets it: the accessible children of the content, in their order, those
// not shown left out.
QStringList accessible_content(const OverlayWindow& overlay) {
    const auto shown = [](QAccessibleInterface* item) { return item && !item->state().invisible; };
    QStringList lines;
    QAccessibleInterface* host =
        QAccessible::queryAccessibleInterface(overlay.findChild<QWidget*>("ContentHost"));
    for (int i = 0; i < host->childCount(); ++i) {
        QAccessibleInterface* child = host->child(i);
        if (!shown(child)) {
            continue;
        }
        const QString name = child->object()->objectName();
        if (name == "CategoryTitle" || name == "Description") {
            lines << (name == "CategoryTitle" ? "C:" : "W:") + child->text(QAccessible::Name);
            continue;
        }
        QStringList texts;
        for (int j = 0; j < child->childCount(); ++j) {
            if (shown(child->child(j))) {
                texts << child->child(j)->text(QAccessible::Name);
            }
        }
        lines << "R:" + texts.join('|');
    }
    return lines;
}

// Whether every line shown stands below the one before it, tall enough for its text (a badge of keys on one
// line wide enough for them), inside a content area that holds them all, beside the scroll bar exactly when
// it is taller than the view.
bool laid_out_whole(const OverlayWindow& overlay) {
    const auto* scroll = overlay.findChild<QScrollArea*>("OverlayScroll");
    const QWidget* host = scroll->widget();
    int bottom = 0;
    for (const QWidget* line : host->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (line->isHidden()) {
            continue;
        }
        if (line->y() < bottom || line->width() > host->width()) {
            return false;
        }
        bottom = line->geometry().bottom() + 1;
        QList<const QLabel*> labels;
        if (const auto* label = qobject_cast<const QLabel*>(line)) {
            labels << label;
        } else {
            for (const QLabel* label : line->findChildren<QLabel*>()) {
                labels << label;
            }
        }
        for (const QLabel* label : labels) {
            const int needed =
                label->wordWrap() ? label->heightForWidth(label->width()) : label->sizeHint().height();
            if (!label->text().isEmpty() && label->height() < needed) {
                return false;
            }
            // Keys on one line are never cut.
            if (label->objectName() == "KeyBadge" && !label->wordWrap() &&
                label->width() < label->sizeHint().width()) {
                return false;
            }
        }
    }
    const bool taller = bottom > scroll->viewport()->height();
    return host->height() >= bottom && host->width() == scroll->viewport()->width() &&
           scroll->verticalScrollBar()->isVisible() == taller;
}

QScrollBar* scroll_bar(const OverlayWindow& overlay) {
    return overlay.findChild<QScrollArea*>("OverlayScroll")->verticalScrollBar();
}

RowFilter keys_with(const QString& part) {
    return [part](const ShortcutRow& row) { return row.keys.contains(part); };
}

const QString nothing_kept = QString::fromUtf8("Aucun raccourci ne correspond.");

QStringList vlc_lines() {
    return {"VLC media player",
            "C:Lecture",
            "R:Espace|Lecture ou pause",
            "R:Ctrl+Q|Quitter",
            "R:Ctrl+Maj+N|Nouvelle fenêtre",
            "C:Son",
            "R:M|Couper le son",
            "C:Vide",
            "C:Fenêtres",
            "R:F|Plein écran",
            "R:Ctrl+H|Interface minimale"};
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
        QVERIFY(!flags.testFlag(Qt::BypassWindowManagerHint));
        QVERIFY(overlay.testAttribute(Qt::WA_ShowWithoutActivating));
        auto* close = overlay.findChild<QPushButton*>("CloseBtn");
        QCOMPARE(close->text(), QString(QChar(0x00D7)));
        QCOMPARE(close->cursor().shape(), Qt::PointingHandCursor);
        auto* scroll = overlay.findChild<QScrollArea*>("OverlayScroll");
        QCOMPARE(scroll->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(scroll->frameShape(), QFrame::NoFrame);
        QCOMPARE(scroll->widget()->objectName(), QString("ContentHost"));
    }

    void placed_by_itself_it_is_left_alone_by_the_window_manager_and_takes_no_focus() {
        OverlayWindow overlay(nullptr, QPoint(150, 20), OverlayWindow::Start::shown, OverlayHandling::self);
        const auto flags = overlay.windowFlags();
        QVERIFY(flags.testFlag(Qt::BypassWindowManagerHint));
        QVERIFY(flags.testFlag(Qt::Tool));
        QVERIFY(flags.testFlag(Qt::WindowDoesNotAcceptFocus));
        QCOMPARE(overlay.pos(), QPoint(150, 20));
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

    // A rendering reuses the widgets of the one before: what it does not need is hidden, not deleted.
    void widgets_are_reused_from_one_rendering_to_the_next() {
        OverlayWindow overlay;
        overlay.update_shortcuts(entry_with_rows(2));
        auto* host = overlay.findChild<QWidget*>("ContentHost");
        const QList<QWidget*> rows = host->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        QPointer<QWidget> old_row = rows.at(1);
        overlay.show_idle_state();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(old_row);
        QVERIFY(old_row->isHidden());
        overlay.update_shortcuts(entry_with_rows(1));
        QVERIFY(!old_row->isHidden());
        QCOMPARE(old_row->findChild<QLabel*>("KeyBadge")->text(), QString("Ctrl+0"));
        QCOMPARE(host->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size(), rows.size() + 1);
    }

    // Widgets are reused from one rendering to the next: whatever came before, the overlay shows the new
    // sheet alone, to the eye and to a screen reader, laid out whole.
    void a_rendering_leaves_nothing_of_the_one_before_data() {
        QTest::addColumn<QList<QStringList>>("renderings");
        const QStringList small{"Petit", "C:Fichier", "R:Ctrl+S|Enregistrer"};
        QStringList large{"Grand"};
        for (int category = 0; category < 3; ++category) {
            large << "C:Groupe " + QString::number(category);
            for (int row = 0; row < 5; ++row) {
                large << QString("R:Alt+%1%2|Action %1.%2").arg(category).arg(row);
            }
        }
        const QStringList shapes{"Formes",   "C:Un",           "R:F1|Aide",     "C:Deux",
                                 "C:Trois",  "R:F2|Renommer",  "R:F3|Chercher", "R:F4|Fermer",
                                 "C:Quatre", "R:F5|Actualiser"};
        const QStringList wrapped{"Longues", "C:Tout",
                                  QString::fromUtf8("R:Ctrl+Maj+Retour arrière, Ctrl+Alt+Suppr|Effacer"),
                                  "R:Ctrl+Alt+Maj+PageSuivanteEncore|Page", "R:F1|Aide"};
        const QStringList idle{"idle"};
        QTest::addRow("a larger sheet, then a smaller one") << QList<QStringList>{large, small};
        QTest::addRow("a smaller sheet, then a larger one") << QList<QStringList>{small, large};
        QTest::addRow("categories of other sizes") << QList<QStringList>{large, shapes, large, shapes};
        QTest::addRow("the waiting message between two sheets") << QList<QStringList>{large, idle, shapes};
        QTest::addRow("wrapped keys, then short ones") << QList<QStringList>{wrapped, shapes, wrapped, small};
        QTest::addRow("no rows, then rows") << QList<QStringList>{QStringList{"Vide"}, small, {"Vide"}};
    }
    void a_rendering_leaves_nothing_of_the_one_before() {
        QFETCH(QList<QStringList>, renderings);
        OverlayWindow overlay(nullptr, QPoint(0, 0));
        overlay.apply_theme(shipped_sheet("dark"));
        for (const QStringList& lines : renderings) {
            if (lines == QStringList{"idle"}) {
                overlay.show_idle_state();
            } else {
                overlay.update_shortcuts(sheet_of(lines));
            }
            settle();
            const QStringList expected = lines == QStringList{"idle"} ? QStringList{waiting} : lines.mid(1);
            QCOMPARE(overlay_title(overlay),
                     lines == QStringList{"idle"} ? QString("Quorvia") : lines.first());
            QCOMPARE(overlay_content(overlay), expected);
            QCOMPARE(accessible_content(overlay), expected);
            QVERIFY(laid_out_whole(overlay));
        }
    }

    // Narrowing shows the rows kept in the file's order, under the titles of their categories only, with the
    // caller's note after the title; with none kept, the caller's line. Each narrowing starts from the whole
    // sheet.
    void narrowing_keeps_rows_in_their_order_data() {
        QTest::addColumn<QStringList>("narrowings");
        QTest::addColumn<QStringList>("content");
        QTest::addRow("categories left empty are hidden")
            << QStringList{"Ctrl"}
            << QStringList{"C:Lecture", "R:Ctrl+Q|Quitter", "R:Ctrl+Maj+N|Nouvelle fenêtre", "C:Fenêtres",
                           "R:Ctrl+H|Interface minimale"};
        QTest::addRow("narrower") << QStringList{"Ctrl+Maj"}
                                  << QStringList{"C:Lecture", "R:Ctrl+Maj+N|Nouvelle fenêtre"};
        QTest::addRow("again from the whole sheet")
            << QStringList{"Ctrl+Maj", "Ctrl"}
            << QStringList{"C:Lecture", "R:Ctrl+Q|Quitter", "R:Ctrl+Maj+N|Nouvelle fenêtre", "C:Fenêtres",
                           "R:Ctrl+H|Interface minimale"};
        QStringList all_but_empty = vlc_lines().mid(1);
        all_but_empty.removeAll("C:Vide");
        QTest::addRow("every row kept but the empty category") << QStringList{""} << all_but_empty;
        QTest::addRow("nothing kept") << QStringList{"Win"} << QStringList{"W:" + nothing_kept};
        QTest::addRow("nothing kept, then rows")
            << QStringList{"Win", "Maj"} << QStringList{"C:Lecture", "R:Ctrl+Maj+N|Nouvelle fenêtre"};
    }
    void narrowing_keeps_rows_in_their_order() {
        QFETCH(QStringList, narrowings);
        QFETCH(QStringList, content);
        OverlayWindow overlay(nullptr, QPoint(0, 0));
        overlay.apply_theme(shipped_sheet("dark"));
        const QStringList lines = vlc_lines();
        overlay.update_shortcuts(sheet_of(lines));
        for (const QString& keys : narrowings) {
            overlay.narrow(keys_with(keys), QString::fromUtf8(" · ") + keys, nothing_kept);
            settle();
        }
        QVERIFY(overlay.is_narrowed());
        QCOMPARE(overlay_title(overlay), QString::fromUtf8("VLC media player · ") + narrowings.last());
        QCOMPARE(overlay_content(overlay), content);
        QCOMPARE(accessible_content(overlay), content);
        QVERIFY(laid_out_whole(overlay));

        overlay.widen();
        settle();
        QVERIFY(!overlay.is_narrowed());
        QCOMPARE(overlay_title(overlay), QString("VLC media player"));
        QCOMPARE(overlay_content(overlay), lines.mid(1));
        QCOMPARE(accessible_content(overlay), lines.mid(1));
        QVERIFY(laid_out_whole(overlay));
    }

    // The whole list comes back where the user had scrolled it: at the widening, and at a rendering of the
    // same sheet; another sheet or the waiting message start at the top, whole.
    void the_whole_list_comes_back_where_it_was_data() {
        QTest::addColumn<QString>("back");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("rows");
        QTest::addRow("widened") << "widen" << 200 << 60;
        QTest::addRow("the same sheet again") << "same" << 200 << 60;
        QTest::addRow("another sheet") << "other" << 0 << 61;
        QTest::addRow("the waiting message") << "idle" << 0 << 0;
    }
    void the_whole_list_comes_back_where_it_was() {
        QFETCH(QString, back);
        QFETCH(int, position);
        QFETCH(int, rows);
        OverlayWindow overlay(nullptr, QPoint(0, 0));
        overlay.apply_theme(shipped_sheet("dark"));
        overlay.update_shortcuts(entry_with_rows(60));
        QTRY_VERIFY(scroll_bar(overlay)->maximum() > 200);
        scroll_bar(overlay)->setValue(200);

        overlay.narrow(keys_with("5"), QString::fromUtf8(" · 5"), nothing_kept);
        settle();
        QCOMPARE(scroll_bar(overlay)->value(), 0);
        QCOMPARE(overlay_content(overlay).size(), 16);
        // Narrowing again keeps the place the whole list had.
        overlay.narrow(keys_with("1"), QString::fromUtf8(" · 1"), nothing_kept);
        settle();

        if (back == "widen") {
            overlay.widen();
        } else if (back == "same") {
            overlay.update_shortcuts(entry_with_rows(60));
        } else if (back == "other") {
            overlay.update_shortcuts(entry_with_rows(61));
        } else {
            overlay.show_idle_state();
        }
        settle();
        QVERIFY(!overlay.is_narrowed());
        QCOMPARE(scroll_bar(overlay)->value(), position);
        QCOMPARE(overlay_content(overlay).size(), rows == 0 ? 1 : rows + 1);
        QCOMPARE(overlay_title(overlay), rows == 0 ? QString("Quorvia") : QString("Long"));
        QVERIFY(laid_out_whole(overlay));
    }

    // A long name is cut short before the note of a narrowing, so that the held keys stay in view; a screen
    // reader still reads the whole title.
    void a_long_title_keeps_its_note_in_view() {
        OverlayWindow overlay(nullptr, QPoint(0, 0));
        overlay.apply_theme(shipped_sheet("dark"));
        const QString name = QString::fromUtf8("Environnement de développement intégré de démonstration");
        overlay.update_shortcuts({name, {{"Fichier", {{"Ctrl+Maj+S", "Enregistrer sous"}}}}});
        const QString note = QString::fromUtf8(" · Ctrl+Maj");
        overlay.narrow(keys_with("Ctrl+Maj"), note, nothing_kept);
        settle();
        auto* title = overlay.findChild<TitleLabel*>("AppTitle");
        QCOMPARE(title->text(), name + note);
        QCOMPARE(QAccessible::queryAccessibleInterface(title)->text(QAccessible::Name), name + note);
        const QString shown = title->shown_text();
        QVERIFY2(shown.endsWith(QString::fromUtf8("… · Ctrl+Maj")), qPrintable(shown));
        QVERIFY2(shown.startsWith(QString::fromUtf8("Environnement")), qPrintable(shown));
        QVERIFY(title->fontMetrics().horizontalAdvance(shown) <= title->contentsRect().width());
        // The close button keeps its place beside it.
        QVERIFY(title->geometry().right() < overlay.findChild<QPushButton*>("CloseBtn")->geometry().left());

        overlay.widen();
        settle();
        QVERIFY2(title->shown_text().endsWith(QString::fromUtf8("…")), qPrintable(title->shown_text()));
        overlay.update_shortcuts({"VLC", {}});
        overlay.narrow(keys_with("Ctrl"), QString::fromUtf8(" · Ctrl"), nothing_kept);
        settle();
        QCOMPARE(title->shown_text(), QString::fromUtf8("VLC · Ctrl"));
    }

    void narrowing_the_waiting_message_changes_nothing() {
        OverlayWindow overlay;
        overlay.show_idle_state();
        overlay.narrow(keys_with("Ctrl"), QString::fromUtf8(" · Ctrl"), nothing_kept);
        QVERIFY(!overlay.is_narrowed());
        QCOMPARE(overlay_title(overlay), QString("Quorvia"));
        QCOMPARE(overlay_content(overlay), QStringList{waiting});
        overlay.widen();
        QCOMPARE(overlay_content(overlay), QStringList{waiting});
    }

    // A narrowing is the user's own request: it shows during a drag too, and a rendering dropped during the
    // drag, shown at the release, shows its sheet whole.
    void narrowing_during_a_drag_data() {
        QTest::addColumn<bool>("rendering_dropped");
        QTest::addRow("nothing else") << false;
        QTest::addRow("a rendering dropped") << true;
    }
    void narrowing_during_a_drag() {
        QFETCH(bool, rendering_dropped);
        OverlayWindow overlay;
        overlay.update_shortcuts(entry_with_rows(12));
        QWidget* title = overlay.findChild<QLabel*>("AppTitle");
        press(title, Qt::LeftButton, QPoint(5, 5));
        if (rendering_dropped) {
            overlay.update_shortcuts(entry_with_rows(5));
        }
        overlay.narrow(keys_with("1"), QString::fromUtf8(" · 1"), nothing_kept);
        QCOMPARE(overlay_content(overlay).size(), 4);
        QCOMPARE(overlay_title(overlay), QString::fromUtf8("Long · 1"));
        QTest::mouseRelease(title, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QCOMPARE(overlay.is_narrowed(), !rendering_dropped);
        QCOMPARE(overlay_content(overlay).size(), rendering_dropped ? 6 : 4);
    }

    // Fonts and padding come with the style sheet or the font: a new one lays the list out again for its
    // sizes, and the rows kept aside for later renderings take them too.
    void new_looks_lay_the_list_out_again_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("font_pixels");
        QTest::addColumn<int>("rows_at_change");
        const QString dark = shipped_sheet("dark");
        const QString larger = dark + "QLabel#Description { font-size: 22px; }\n"
                                      "QLabel#KeyBadge { font-size: 20px; padding: 6px 12px; }\n"
                                      "QLabel#CategoryTitle { font-size: 24px; }\n";
        QTest::addRow("the light theme") << dark << shipped_sheet("light") << 0 << 20;
        QTest::addRow("larger texts") << dark << larger << 0 << 20;
        QTest::addRow("no style sheet") << dark << QString() << 0 << 20;
        QTest::addRow("larger texts, rows kept aside") << dark << larger << 0 << 2;
        // A style sheet's fonts win over the window's: these come without one.
        QTest::addRow("a larger font") << QString() << QString() << 22 << 20;
        QTest::addRow("a larger font, rows kept aside") << QString() << QString() << 22 << 2;
    }
    void new_looks_lay_the_list_out_again() {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(int, font_pixels);
        QFETCH(int, rows_at_change);
        OverlayWindow overlay(nullptr, QPoint(0, 0));
        if (!before.isEmpty()) {
            overlay.apply_theme(before);
        }
        overlay.update_shortcuts(entry_with_rows(20));
        settle();
        QVERIFY(laid_out_whole(overlay));
        overlay.update_shortcuts(entry_with_rows(rows_at_change));
        settle();
        if (after != before) {
            overlay.apply_theme(after);
        }
        if (font_pixels > 0) {
            QFont font = overlay.font();
            font.setPixelSize(font_pixels);
            overlay.setFont(font);
        }
        settle();
        QVERIFY(laid_out_whole(overlay));
        overlay.update_shortcuts(entry_with_rows(20));
        settle();
        QVERIFY(laid_out_whole(overlay));
        QCOMPARE(overlay_content(overlay).size(), 21);
        // Rows kept aside look as the rows shown all along.
        for (const char* name : {"KeyBadge", "Description"}) {
            const QList<QLabel*> labels = overlay.findChildren<QLabel*>(name);
            for (const QLabel* label : labels) {
                QCOMPARE(label->font(), labels.first()->font());
            }
        }
        if (font_pixels > 0) {
            QCOMPARE(overlay.findChild<QLabel*>("Description")->font().pixelSize(), font_pixels);
        }
    }

    // The rows kept aside for later renderings are bounded: a sheet longer than any file can make leaves no
    // more than twice the longest one behind once something else shows, and can still be shown again.
    void rows_kept_aside_are_bounded_data() {
        QTest::addColumn<bool>("idle");
        QTest::addRow("then a short sheet") << false;
        QTest::addRow("then the waiting message") << true;
    }
    void rows_kept_aside_are_bounded() {
        QFETCH(bool, idle);
        const int kept = int(2 * kMaxSheetLines);
        OverlayWindow overlay(nullptr, QPoint(0, 0));
        overlay.apply_theme(shipped_sheet("dark"));
        overlay.update_shortcuts(entry_with_rows(kept + 50));
        settle();
        if (idle) {
            overlay.show_idle_state();
        } else {
            overlay.update_shortcuts(entry_with_rows(3));
        }
        settle();
        const auto* host = overlay.findChild<QWidget*>("ContentHost");
        // The rows, one category title and the message line.
        QVERIFY(host->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size() <= kept + 2);
        QCOMPARE(overlay_content(overlay).size(), idle ? 1 : 4);
        QVERIFY(laid_out_whole(overlay));

        overlay.update_shortcuts(entry_with_rows(kept + 50));
        settle();
        const QStringList content = overlay_content(overlay);
        QCOMPARE(content.size(), kept + 51);
        QCOMPARE(content.last(), QString::fromUtf8("R:Ctrl+%1|Action numéro %1").arg(kept + 49));
        QCOMPARE(accessible_content(overlay), content);
        QVERIFY(laid_out_whole(overlay));
    }

    // A list rendered while the overlay is hidden is laid out whole when it shows again.
    void a_list_rendered_while_hidden_is_laid_out_when_shown_data() {
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("after");
        QTest::addRow("a short list, then a long one") << 2 << 40;
        QTest::addRow("a long list, then a short one") << 40 << 2;
    }
    void a_list_rendered_while_hidden_is_laid_out_when_shown() {
        QFETCH(int, before);
        QFETCH(int, after);
        OverlayWindow overlay(nullptr, QPoint(0, 0));
        overlay.apply_theme(shipped_sheet("dark"));
        overlay.update_shortcuts(entry_with_rows(before));
        settle();
        overlay.hide();
        overlay.update_shortcuts(entry_with_rows(after), OverlayWindow::Reveal::never);
        settle();
        overlay.show_overlay();
        settle();
        QCOMPARE(overlay_content(overlay).size(), after + 1);
        QVERIFY(laid_out_whole(overlay));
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

        const QList<QLabel*> badges = overlay.findChildren<QLabel*>("KeyBadge");
        const QList<QLabel*> descriptions = overlay.findChildren<QLabel*>("Description");
        QCOMPARE(badges.size(), keys.size());
        const int column = badges.first()->width();
        const int one_line = badges.first()->height();
        // The row's width inside the margins a layout of the row would keep.
        const QWidget* first_row = badges.first()->parentWidget();
        const QStyle* style = first_row->style();
        const int row = first_row->width() -
                        style->pixelMetric(QStyle::PM_LayoutLeftMargin, nullptr, first_row) -
                        style->pixelMetric(QStyle::PM_LayoutRightMargin, nullptr, first_row);
        TextMeasure measure;
        int widest = 0;
        for (int i = 0; i < badges.size(); ++i) {
            QLabel* badge = badges[i];
            const int keys_width = measure.one_line_size(*badge, keys[i]).width();
            QCOMPARE(badge->width(), column);
            QCOMPARE(badge->alignment(), Qt::AlignCenter);
            QCOMPARE(descriptions[i]->mapTo(&overlay, QPoint(0, 0)).x(),
                     descriptions.first()->mapTo(&overlay, QPoint(0, 0)).x());
            // The whole text shows: on one line, or wrapped inside a badge tall enough for it.
            QVERIFY(keys_width <= column || (badge->wordWrap() && badge->height() > one_line));
            QVERIFY(badge->heightForWidth(column) <= badge->height() || !badge->wordWrap());
            widest = std::max(widest, keys_width);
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
