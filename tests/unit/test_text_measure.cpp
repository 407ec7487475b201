#include "offscreen_screen.h"
#include "shipped_sheets.h"
#include "ui/shortcut_row.h"
#include "ui/text_measure.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

using namespace quorvia;

namespace {

// A plain-text QLabel in a window styled with a shipped sheet, the reference of every size measured.
struct StyledLabel {
    QWidget window;
    QLabel* label = nullptr;

    StyledLabel(const QString& object_name, const QString& text, bool wrap) {
        window.setObjectName("OverlayRoot");
        window.setStyleSheet(shipped_sheet("dark"));
        auto* column = new QVBoxLayout(&window);
        label = new QLabel(&window);
        label->setObjectName(object_name);
        label->setTextFormat(Qt::PlainText);
        label->setText(text);
        label->setWordWrap(wrap);
        column->addWidget(label);
        window.ensurePolished();
    }
};

const QStringList texts{
    "F1",
    "Ctrl+Maj+P",
    QString::fromUtf8("Afficher ou masquer le terminal intégré"),
    QString::fromUtf8("Une description assez longue pour passer à la ligne plusieurs fois, n° 12 et "
                      "encore quelques mots pour faire bonne mesure"),
    "Ligne une\nligne deux",
    "Avant\tapr\u00e8s",
    "https://example.org/un/chemin/bien/trop/long/pour/une/seule/ligne",
    QString::fromUtf8("\u0645\u0631\u062d\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645"),
    QString::fromUtf8("\u8a2d\u5b9a\u3092\u958b\u304f \u30d5\u30a1\u30a4\u30eb"),
    "ffffffffff ;;;; jjjj",
};

// The row as a box layout lays it out: the badge at the top of the row, the key column wide and as tall as
// its text at that width; the description beside it, the rest of the width and the row's height.
struct BoxRow {
    QWidget row;
    QLabel* badge = nullptr;
    QLabel* description = nullptr;

    BoxRow(QWidget& parent, const QString& shown_keys, bool wraps, const QString& text, int key_column)
        : row(&parent) {
        badge = new QLabel(&row);
        badge->setObjectName("KeyBadge");
        badge->setTextFormat(Qt::PlainText);
        badge->setAlignment(Qt::AlignCenter);
        badge->setWordWrap(wraps);
        badge->setText(shown_keys);
        badge->setFixedWidth(key_column);
        description = new QLabel(&row);
        description->setObjectName("Description");
        description->setTextFormat(Qt::PlainText);
        description->setWordWrap(true);
        description->setText(text);
        // A long word is cut at the label's edge instead of widening the row.
        description->setMinimumWidth(1);
        auto* layout = new QHBoxLayout(&row);
        layout->setSpacing(ShortcutRowWidget::kSpacing);
        layout->addWidget(badge, 0, Qt::AlignTop);
        layout->addWidget(description, 1);
        row.ensurePolished();
    }
};

} // namespace

// The sizes measured are QLabel's, for any text, style and width, only laid out less often; and a row lays
// its badge and description out as a box layout would.
class TextMeasureTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sizes_are_qlabels_data() {
        QTest::addColumn<QString>("object_name");
        QTest::addColumn<QString>("text");
        for (const QString& name : QStringList{"KeyBadge", "Description", "CategoryTitle", "unstyled"}) {
            for (int i = 0; i < texts.size(); ++i) {
                QTest::addRow("%s %d", qPrintable(name), i) << name << texts[i];
            }
        }
    }
    void sizes_are_qlabels() {
        QFETCH(QString, object_name);
        QFETCH(QString, text);
        TextMeasure measure;
        for (const bool wrap : {false, true}) {
            StyledLabel styled(object_name, text, wrap);
            const QLabel& label = *styled.label;
            if (!wrap) {
                QCOMPARE(measure.one_line_size(label, text), label.sizeHint());
            }
            // Widths asked in an order that fills the memory and comes back to what it holds.
            for (int round = 0; round < 2; ++round) {
                for (int width = 1; width < 700; width += round == 0 ? 3 : 17) {
                    QCOMPARE(measure.height_for_width(label, text, wrap, width), label.heightForWidth(width));
                }
            }
        }
    }

    // A label without text has the size of its frame in QLabel; here an empty text takes a line, as a title
    // or a badge left empty in a file still shows as one.
    void an_empty_text_takes_one_line() {
        TextMeasure measure;
        for (const QString& name : QStringList{"KeyBadge", "Description", "CategoryTitle"}) {
            StyledLabel styled(name, "x", true);
            QCOMPARE(measure.one_line_size(*styled.label, "").height(), styled.label->heightForWidth(100));
            QCOMPARE(measure.height_for_width(*styled.label, "", true, 100),
                     styled.label->heightForWidth(100));
        }
    }

    // The text measured need not be the label's own: a badge is measured for the keys it would show.
    void a_text_is_measured_as_the_label_would_show_it() {
        TextMeasure measure;
        StyledLabel styled("KeyBadge", "F1", true);
        for (const QString& text : texts) {
            const QSize one_line = measure.one_line_size(*styled.label, text);
            const int at_90 = measure.height_for_width(*styled.label, text, true, 90);
            styled.label->setText(text);
            QCOMPARE(at_90, styled.label->heightForWidth(90));
            styled.label->setWordWrap(false);
            QCOMPARE(one_line, styled.label->sizeHint());
            styled.label->setWordWrap(true);
        }
    }

    // Whatever a size depends on may change after a question: the next answer follows.
    void a_change_is_never_answered_from_memory_data() {
        QTest::addColumn<QString>("change");
        for (const QString& change :
             QStringList{"text", "font", "margins", "indent", "margin", "minimum", "alignment", "style"}) {
            QTest::addRow("%s", qPrintable(change)) << change;
        }
    }
    void a_change_is_never_answered_from_memory() {
        QFETCH(QString, change);
        TextMeasure measure;
        StyledLabel styled("Description", QString::fromUtf8("Ouvrir le panneau des extensions installées"),
                           true);
        QLabel& label = *styled.label;
        const auto same_as_qlabel = [&] {
            for (int width : {60, 120, 400}) {
                if (measure.height_for_width(label, label.text(), true, width) !=
                    label.heightForWidth(width)) {
                    return false;
                }
            }
            label.setWordWrap(false);
            const bool one_line = measure.one_line_size(label, label.text()) == label.sizeHint();
            label.setWordWrap(true);
            return one_line;
        };
        QVERIFY(same_as_qlabel());
        if (change == "text") {
            label.setText(QString::fromUtf8("Un tout autre texte, bien plus long que le premier, sur "
                                            "plusieurs lignes à coup sûr"));
        } else if (change == "font") {
            QFont font = label.font();
            font.setPixelSize(21);
            label.setFont(font);
        } else if (change == "margins") {
            label.setContentsMargins(30, 5, 40, 9);
        } else if (change == "indent") {
            label.setIndent(25);
        } else if (change == "margin") {
            label.setMargin(11);
        } else if (change == "minimum") {
            label.setMinimumSize(150, 90);
        } else if (change == "alignment") {
            label.setAlignment(Qt::AlignRight | Qt::AlignBottom);
        } else {
            label.setStyleSheet("QLabel { padding: 10px 20px; font-size: 19px; }");
        }
        QVERIFY(same_as_qlabel());
    }

    // However many texts are measured, the memory holds at most two generations of them.
    void the_memory_is_bounded() {
        TextMeasure measure;
        StyledLabel styled("Description", "", true);
        for (int i = 0; i < 3 * TextMeasure::kGeneration; ++i) {
            (void)measure.height_for_width(*styled.label, "Texte " + QString::number(i), true, 150);
            QVERIFY(measure.remembered() <= 2 * TextMeasure::kGeneration);
        }
        QVERIFY(measure.remembered() >= TextMeasure::kGeneration);
    }

    void a_row_is_laid_out_as_a_box_layout_would_data() {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("description");
        QTest::addColumn<int>("key_column");
        for (const QString& theme : QStringList{"dark", "light"}) {
            QTest::addRow("%s, short", qPrintable(theme)) << theme << "F1"
                                                          << "Aide" << 40;
            QTest::addRow("%s, a description on lines", qPrintable(theme))
                << theme << "Ctrl+S" << texts[4] << 70;
            QTest::addRow("%s, keys wrapped in their badge", qPrintable(theme))
                << theme << QString::fromUtf8("Ctrl+Maj+Retour arrière, Ctrl+Alt+Suppr") << "Effacer" << 100;
            QTest::addRow("%s, a word longer than the description", qPrintable(theme))
                << theme << "F2" << texts[7] << 40;
            QTest::addRow("%s, no keys", qPrintable(theme)) << theme << ""
                                                            << "Seule" << 40;
        }
    }
    void a_row_is_laid_out_as_a_box_layout_would() {
        QFETCH(QString, theme);
        QFETCH(QString, keys);
        QFETCH(QString, description);
        QFETCH(int, key_column);
        QWidget window;
        window.setStyleSheet(shipped_sheet(theme));
        TextMeasure measure;
        auto* row = new ShortcutRowWidget(measure, &window);
        row->set_shortcut({keys, description});
        row->ensurePolished();
        constexpr int width = 280;
        row->place(QRect(0, 0, width, row->height_for(width, key_column)), key_column);
        const auto* badge = row->findChild<QLabel*>("KeyBadge");
        const auto* text = row->findChild<QLabel*>("Description");

        BoxRow box(window, badge->text(), badge->wordWrap(), description, key_column);
        QCOMPARE(row->height_for(width, key_column), box.row.heightForWidth(width));
        box.row.setGeometry(0, 0, width, box.row.heightForWidth(width));
        box.row.layout()->activate();
        QCOMPARE(row->size(), box.row.size());
        QCOMPARE(badge->geometry(), box.badge->geometry());
        QCOMPARE(text->geometry(), box.description->geometry());
        QCOMPARE(text->text(), description);
        QCOMPARE(badge->textFormat(), Qt::PlainText);
        QCOMPARE(text->textFormat(), Qt::PlainText);
        // Wrapped or not, the badge names the keys as they are written.
        QCOMPARE(badge->accessibleName().isEmpty() ? badge->text() : badge->accessibleName(), keys);
        QCOMPARE(badge->wordWrap(), measure.one_line_size(*badge, keys).width() > key_column);
    }
};

QUORVIA_TEST_MAIN_WITH_SCREEN(TextMeasureTest, 800, 560)
#include "test_text_measure.moc"
