#include "key_notation_cases.h"
#include "tools/shortcuts/key_notation.h"

#include <QTest>

using namespace quorvia;

class KeyNotationTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void notation_data() {
        QTest::addColumn<QByteArray>("keys");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("hint");
        for (const auto& c : key_notation_cases()) {
            QTest::addRow("%s", c.name) << c.keys << c.valid << QString::fromUtf8(c.hint);
        }
    }
    void notation() {
        QFETCH(QByteArray, keys);
        QFETCH(bool, valid);
        QFETCH(QString, hint);
        const auto problem = key_notation_problem(keys.toStdString());
        QCOMPARE(!problem.has_value(), valid);
        if (problem) {
            QVERIFY2(QString::fromStdString(*problem).contains(hint), problem->c_str());
        }
    }
};

QTEST_GUILESS_MAIN(KeyNotationTest)
#include "test_key_notation.moc"
