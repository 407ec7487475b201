#include "core/key_combination.h"
#include "ui/key_sequence_text.h"

#include <QTest>

using namespace quorvia;

class KeySequenceTextTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // What the settings window's key field records, in the files' notation.
    void recorded_keys_read_in_the_notation_data() {
        QTest::addColumn<QKeySequence>("recorded");
        QTest::addColumn<QString>("keys");
        QTest::addRow("letter") << QKeySequence(Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_K)
                                << "Ctrl+Alt+Maj+K";
        QTest::addRow("function key") << QKeySequence(Qt::META | Qt::Key_F12) << "Win+F12";
        QTest::addRow("space") << QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Space) << "Ctrl+Alt+Espace";
        QTest::addRow("arrow") << QKeySequence(Qt::META | Qt::Key_Left) << QString::fromUtf8("Win+←");
        QTest::addRow("escape") << QKeySequence(Qt::ALT | Qt::Key_Escape) << QString::fromUtf8("Alt+Échap");
        QTest::addRow("digit") << QKeySequence(Qt::CTRL | Qt::Key_7) << "Ctrl+7";
        QTest::addRow("first of two") << QKeySequence(Qt::CTRL | Qt::Key_K, Qt::CTRL | Qt::Key_S) << "Ctrl+K";
        QTest::addRow("shift alone") << QKeySequence(Qt::SHIFT | Qt::Key_K) << "";
        QTest::addRow("no modifier") << QKeySequence(Qt::Key_F5) << "";
        QTest::addRow("a key without a name") << QKeySequence(Qt::CTRL | Qt::Key_VolumeUp) << "";
        QTest::addRow("nothing") << QKeySequence() << "";
    }
    void recorded_keys_read_in_the_notation() {
        QFETCH(QKeySequence, recorded);
        QFETCH(QString, keys);
        const auto combination = combination_of(recorded);
        QCOMPARE(combination ? QString::fromStdString(key_combination_text(*combination)) : QString(), keys);
    }
};

QTEST_GUILESS_MAIN(KeySequenceTextTest)
#include "test_key_sequence_text.moc"
