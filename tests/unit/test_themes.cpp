#include "core/settings.h"
#include "json_compare.h"
#include "main/theme_loader.h"
#include "offscreen_screen.h"
#include "tests/support/overlay_probe.h"
#include "shell_fixture.h"
#include "shipped_sheets.h"
#include "stderr_capture.h"
#include "tests/support/test_files.h"
#include "ui/overlay_window.h"
#include "ui/settings_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

#include <cmath>
#include <cstdio>
#include <unistd.h>

using namespace quorvia;

namespace {

const QByteArray dark_sheet = "/* dark */\nQWidget#OverlayRoot { background: #111111; }\n"
                              "QLabel#KeyBadge { color: #eeeeee; background-color: #222222; }\n";
const QByteArray light_sheet = "/* light */\nQWidget#OverlayRoot { background: #fafafa; }\n"
                               "QLabel#KeyBadge { color: #101010; background-color: #ddeeff; }\n\n";

// The start as main() does it: the sheet is chosen from the store before the shell is built with it.
ShellController& start_like_main(ShellFixture& fixture) {
    fixture.config = std::make_unique<ConfigManager>();
    const QString qss =
        startup_style_sheet(Settings(*fixture.config).get(setting::theme), fixture.root.path().toStdString());
    return fixture.start(qss);
}

void pick_theme(ShellController& shell, int index) {
    shell.settings_window()->findChild<QComboBox*>()->setCurrentIndex(index);
}

void compare_both_sheets(ShellController& shell, const QString& expected) {
    QCOMPARE(shell.overlay()->styleSheet(), expected);
    QCOMPARE(shell.settings_window()->styleSheet(), expected);
}

double relative_luminance(QRgb pixel) {
    const auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(pixel)) + 0.7152 * channel(qGreen(pixel)) + 0.0722 * channel(qBlue(pixel));
}

double contrast(QRgb a, QRgb b) {
    const double la = relative_luminance(a);
    const double lb = relative_luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The contrast of a label's text with what lies behind it, read from the rendered window: the commonest
// colour of the text area is the background, the pixel farthest from it is the text at full strength.
double rendered_text_contrast(const QImage& window, const QLabel& label, QWidget& root) {
    const QRect area(label.mapTo(&root, label.contentsRect().topLeft()), label.contentsRect().size());
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            ++counts[window.pixel(x, y) | 0xff000000];
        }
    }
    QRgb background = 0;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    }
    double best = 1.0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        best = std::max(best, contrast(background, it.key()));
    }
    return best;
}

// The commonest colour of an area of an image.
QRgb commonest_colour(const QImage& image, const QRect& area) {
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            ++counts[image.pixel(x, y) | 0xff000000];
        }
    }
    QRgb commonest = 0;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            commonest = it.key();
        }
    }
    return commonest;
}

// The overlay as a user sees it over a window of one colour: the panel drawn on a larger area of it.
QImage panel_over(QWidget& overlay, const QColor& behind, int around) {
    const QImage panel = overlay.grab().toImage();
    QImage desktop(panel.size() + QSize(2 * around, 2 * around), QImage::Format_RGB32);
    desktop.fill(behind);
    QPainter painter(&desktop);
    painter.drawImage(around, around, panel);
    return desktop;
}

} // namespace

class ThemesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void start_up_choice_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("theme");
        QTest::addRow("no settings file") << QByteArray() << "dark";
        QTest::addRow("absent") << QByteArray("{}") << "dark";
        for (const char* other : {"null", "\"\"", "\"LIGHT\"", "\" light\"", "\"light \"", "\"other\"", "5",
                                  "true", "[]", "{}", "[\"light\"]", "\"dark\""}) {
            QTest::addRow("%s", other) << QByteArray(R"({"theme": )") + other + "}"
                                       << "dark";
        }
        QTest::addRow("light") << QByteArray(R"({"theme": "light"})") << "light";
    }
    void start_up_choice() {
        QFETCH(QByteArray, stored);
        QFETCH(QString, theme);
        ShellFixture fixture;
        fixture.write("ui/themes/dark.qss", dark_sheet);
        fixture.write("ui/themes/light.qss", light_sheet);
        if (!stored.isEmpty()) {
            fixture.store_settings(stored);
        }
        const QByteArray before = file_bytes(fixture.settings_path());

        auto& shell = start_like_main(fixture);

        compare_both_sheets(shell, QString::fromUtf8(theme == "light" ? light_sheet : dark_sheet));
        QCOMPARE(shell.settings_window()->findChild<QComboBox*>()->currentData().value<Theme>(),
                 theme == "light" ? Theme::light : Theme::dark);
        QCOMPARE(file_bytes(fixture.settings_path()), before);
        const Json held = stored.isEmpty() ? Json() : Json::parse(stored.toStdString());
        QCOMPARE_JSON(fixture.config->get("theme"), held.contains("theme") ? held["theme"] : Json("dark"));
    }

    void switch_sets_the_same_full_text_on_both_windows() {
        ShellFixture fixture;
        fixture.write("ui/themes/dark.qss", dark_sheet);
        fixture.write("ui/themes/light.qss", light_sheet);
        fixture.desktop.bring_to_front(100, "notepad.exe");
        auto& shell = start_like_main(fixture);
        const QStringList content = overlay_content(*shell.overlay());
        const QPoint position = shell.overlay()->pos();

        pick_theme(shell, 1);
        compare_both_sheets(shell, QString::fromUtf8(light_sheet));
        QCOMPARE_JSON(fixture.config->get("theme"), "light");
        QCOMPARE(overlay_content(*shell.overlay()), content);
        QCOMPARE(shell.overlay()->pos(), position);
        QVERIFY(shell.overlay()->isVisible());
    }

    void switching_back_and_forth_reads_the_file_each_time() {
        ShellFixture fixture;
        auto& shell = start_like_main(fixture);
        for (int round = 1; round <= 3; ++round) {
            const QByteArray light = "/* light, version " + QByteArray::number(round) + " */\n" + light_sheet;
            const QByteArray dark = "/* dark, version " + QByteArray::number(round) + " */\n" + dark_sheet;
            fixture.write("ui/themes/light.qss", light);
            pick_theme(shell, 1);
            compare_both_sheets(shell, QString::fromUtf8(light));
            fixture.write("ui/themes/dark.qss", dark);
            pick_theme(shell, 0);
            compare_both_sheets(shell, QString::fromUtf8(dark));
        }
    }

    void rows_created_after_a_switch_take_the_new_sheet() {
        ShellFixture fixture;
        fixture.write("ui/themes/dark.qss", dark_sheet);
        fixture.write("ui/themes/light.qss", light_sheet);
        auto& shell = start_like_main(fixture);
        pick_theme(shell, 1);
        shell.on_process_changed({{"notepad.exe"}});

        auto* badge = shell.overlay()->findChild<QLabel*>("KeyBadge");
        QVERIFY(badge);
        const QImage picture = badge->grab().toImage();
        QCOMPARE(QColor(picture.pixel(1, 1)), QColor("#ddeeff"));
        QCOMPARE(badge->palette().color(badge->foregroundRole()), QColor("#101010"));
    }

    void shipped_text_contrast_data() {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QString>("label");
        for (const QString& theme : QStringList{"dark", "light"}) {
            for (const QString& label :
                 QStringList{"AppTitle", "CategoryTitle", "KeyBadge", "Description", "waiting message"}) {
                QTest::addRow("%s %s", qPrintable(theme), qPrintable(label)) << theme << label;
            }
        }
    }
    void shipped_text_contrast() {
        QFETCH(QString, theme);
        QFETCH(QString, label);
        const QString path = shipped_sheet_path(theme);
        QVERIFY2(QFile::exists(path), qPrintable(path));
        OverlayWindow overlay(nullptr, QPoint(0, 0));
        overlay.apply_theme(shipped_sheet(theme));
        if (label == "waiting message") {
            overlay.show_idle_state();
        } else {
            overlay.update_shortcuts(
                ShortcutSheet{"Visual Studio Code",
                              {{QString::fromUtf8("Général"), {{"Ctrl+Maj+P", "Palette de commandes"}}}}});
        }
        QCoreApplication::sendPostedEvents(); // the layout requests of the new content
        const QImage picture = overlay.grab().toImage();
        auto* target = overlay.findChild<QLabel*>(label == "waiting message" ? "Description" : label);
        QVERIFY(target);
        QVERIFY(!target->contentsRect().isEmpty());

        const double ratio = rendered_text_contrast(picture, *target, overlay);
        qInfo("%s: %s %.2f:1", qPrintable(theme), qPrintable(label), ratio);
        QVERIFY2(ratio >= 4.5, qPrintable(QString("contrast %1:1 is below 4.5:1").arg(ratio, 0, 'f', 2)));
    }

    // The overlay's edge separates it from the windows around it, white or black: every pixel of its
    // outermost ring against the pixel just outside reaches 3:1, what WCAG asks of the boundary of a
    // user-interface component against what is next to it (success criterion 1.4.11).
    void shipped_edge_contrast_data() {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QColor>("behind");
        for (const QString& theme : QStringList{"dark", "light"}) {
            QTest::addRow("%s over white", qPrintable(theme)) << theme << QColor("#ffffff");
            QTest::addRow("%s over black", qPrintable(theme)) << theme << QColor("#000000");
        }
    }
    void shipped_edge_contrast() {
        QFETCH(QString, theme);
        QFETCH(QColor, behind);
        OverlayWindow overlay(nullptr, QPoint(0, 0));
        overlay.apply_theme(shipped_sheet(theme));
        overlay.update_shortcuts(ShortcutSheet{"Bloc-notes", {{"Fichier", {{"Ctrl+S", "Enregistrer"}}}}});
        QCoreApplication::sendPostedEvents();
        const int around = 4;
        const QImage desktop = panel_over(overlay, behind, around);
        const QRect panel(around, around, overlay.width(), overlay.height());

        double weakest = 21.0;
        const auto compare = [&](QPoint edge, QPoint outside) {
            weakest = std::min(weakest, contrast(desktop.pixel(edge), desktop.pixel(outside)));
        };
        for (int x = panel.left(); x <= panel.right(); ++x) {
            compare({x, panel.top()}, {x, panel.top() - 1});
            compare({x, panel.bottom()}, {x, panel.bottom() + 1});
        }
        for (int y = panel.top(); y <= panel.bottom(); ++y) {
            compare({panel.left(), y}, {panel.left() - 1, y});
            compare({panel.right(), y}, {panel.right() + 1, y});
        }
        qInfo("%s: edge over %s %.2f:1", qPrintable(theme), qPrintable(behind.name()), weakest);
        QVERIFY2(weakest >= 3.0,
                 qPrintable(QString("edge contrast %1:1 is below 3:1").arg(weakest, 0, 'f', 2)));
    }

    // The ticked launch-at-login box shows a check mark, not a dot: inside the box, strokes that stand out
    // from its colour run through the lower middle and the upper right, and the upper left stays empty; an
    // unticked box holds no mark at all.
    void shipped_check_box_shows_a_check_mark_data() {
        QTest::addColumn<QString>("theme");
        QTest::addRow("dark") << "dark";
        QTest::addRow("light") << "light";
    }
    void shipped_check_box_shows_a_check_mark() {
        QFETCH(QString, theme);
        ShellFixture fixture;
        auto& shell = start_like_main(fixture);
        SettingsWindow& window = *shell.settings_window();
        window.apply_theme(shipped_sheet(theme));
        auto* box = window.findChild<QCheckBox*>();
        window.show();

        const auto marks = [&](bool ticked) {
            box->setChecked(ticked);
            QCoreApplication::processEvents();
            const QImage picture = box->grab().toImage();
            QStyleOptionButton option;
            option.initFrom(box);
            // The inside of the indicator, without its border and padding (1 and 3 pixels in both sheets).
            const QRect inside = box->style()
                                     ->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box)
                                     .adjusted(4, 4, -4, -4);
            const QRgb face = commonest_colour(picture, inside);
            QImage mark(inside.size(), QImage::Format_Mono);
            mark.fill(0);
            for (int y = 0; y < inside.height(); ++y) {
                for (int x = 0; x < inside.width(); ++x) {
                    mark.setPixel(x, y,
                                  contrast(face, picture.pixel(inside.left() + x, inside.top() + y)) >= 3.0);
                }
            }
            return mark;
        };
        const auto count = [](const QImage& mark, QRect area) {
            int set = 0;
            for (int y = area.top(); y <= area.bottom(); ++y) {
                for (int x = area.left(); x <= area.right(); ++x) {
                    set += mark.pixelIndex(x, y);
                }
            }
            return set;
        };

        const QImage ticked = marks(true);
        const int w = ticked.width();
        const int h = ticked.height();
        QVERIFY2(w >= 8 && h >= 8, "the indicator is too small to hold a mark");
        QVERIFY(count(ticked, QRect(w * 3 / 10, h * 6 / 10, w * 4 / 10, h * 4 / 10)) > 0);
        QVERIFY(count(ticked, QRect(w * 7 / 10, 0, w * 3 / 10, h * 4 / 10)) > 0);
        QCOMPARE(count(ticked, QRect(0, 0, w * 3 / 10, h * 3 / 10)), 0);
        QCOMPARE(count(marks(false), ticked.rect()), 0);
    }

    void unreadable_theme_at_start_up_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("missing");
        QTest::addColumn<QStringList>("not_utf8");
        QTest::addColumn<QString>("used");
        QTest::addRow("dark missing") << "dark" << QStringList{"dark"} << QStringList{} << "light";
        QTest::addRow("light missing") << "light" << QStringList{"light"} << QStringList{} << "dark";
        QTest::addRow("dark not UTF-8") << "dark" << QStringList{} << QStringList{"dark"} << "light";
        QTest::addRow("both missing") << "light" << QStringList{"light", "dark"} << QStringList{} << "";
        QTest::addRow("other one missing") << "dark" << QStringList{"light"} << QStringList{} << "dark";
    }
    void unreadable_theme_at_start_up() {
        QFETCH(QString, stored);
        QFETCH(QStringList, missing);
        QFETCH(QStringList, not_utf8);
        QFETCH(QString, used);
        ShellFixture fixture;
        fixture.write("ui/themes/dark.qss", dark_sheet);
        fixture.write("ui/themes/light.qss", light_sheet);
        for (const QString& name : missing) {
            QVERIFY(QFile::remove(fixture.root.filePath("ui/themes/" + name + ".qss")));
        }
        for (const QString& name : not_utf8) {
            fixture.write("ui/themes/" + name + ".qss", "QWidget { color: \xff\xfe red; }");
        }
        fixture.store_settings("{\"theme\": \"" + stored.toUtf8() + "\"}");
        const QByteArray before = file_bytes(fixture.settings_path());
        fixture.desktop.bring_to_front(100, "notepad.exe");

        StderrCapture capture;
        auto& shell = start_like_main(fixture);
        const QStringList lines = capture.lines();

        // One line for each unreadable file that was tried, in the order of trying, naming it.
        QStringList tried{stored};
        if (used != stored) {
            tried << (stored == "dark" ? "light" : "dark");
        }
        QStringList unreadable;
        for (const QString& name : tried) {
            if (missing.contains(name) || not_utf8.contains(name)) {
                unreadable << name;
            }
        }
        QCOMPARE(lines.size(), unreadable.size());
        for (int i = 0; i < lines.size(); ++i) {
            const QString file = QDir(fixture.root.path()).filePath("ui/themes/" + unreadable[i] + ".qss");
            QVERIFY2(lines[i].contains(file), qPrintable(lines[i]));
        }
        const QString expected =
            used.isEmpty() ? QString() : QString::fromUtf8(used == "light" ? light_sheet : dark_sheet);
        compare_both_sheets(shell, expected);
        QCOMPARE(file_bytes(fixture.settings_path()), before);
        QCOMPARE_JSON(fixture.config->get("theme"), stored.toStdString());
        QVERIFY(shell.overlay()->isVisible());
        QCOMPARE(overlay_title(*shell.overlay()), QString("Bloc-notes"));
        shell.on_process_changed({{"inconnu.exe"}});
        QCOMPARE(overlay_title(*shell.overlay()), QString("Quorvia"));
    }

    void unreadable_theme_at_a_switch_keeps_both_sheets() {
        ShellFixture fixture;
        fixture.write("ui/themes/dark.qss", dark_sheet);
        fixture.write("ui/themes/light.qss", light_sheet);
        auto& shell = start_like_main(fixture);
        QVERIFY(QFile::remove(fixture.root.filePath("ui/themes/light.qss")));

        pick_theme(shell, 1);
        compare_both_sheets(shell, QString::fromUtf8(dark_sheet));
        QCOMPARE_JSON(fixture.config->get("theme"), "light");
        shell.on_process_changed({{"notepad.exe"}});
        QCOMPARE(overlay_title(*shell.overlay()), QString("Bloc-notes"));

        fixture.write("ui/themes/light.qss", light_sheet);
        pick_theme(shell, 0);
        pick_theme(shell, 1);
        compare_both_sheets(shell, QString::fromUtf8(light_sheet));
    }
};

QUORVIA_TEST_MAIN_WITH_SCREEN(ThemesTest, 800, 560)
#include "test_themes.moc"
