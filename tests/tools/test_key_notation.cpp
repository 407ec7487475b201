#include "core/menu_accelerator.h"
#include "key_notation_cases.h"
#include "tests/support/menu_accelerator_cases.h"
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

    // The keys a sheet read from an application's menus shows are in the notation the files are checked
    // against.
    void menu_accelerators_follow_the_notation_data() {
        QTest::addColumn<QString>("accelerator");
        for (const auto& c : menu_accelerator_cases()) {
            if (*c.keys) {
                QTest::addRow("%s", c.name) << QString::fromUtf8(c.accelerator);
            }
        }
    }
    void menu_accelerators_follow_the_notation() {
        QFETCH(QString, accelerator);
        const auto keys = accelerator_keys(accelerator);
        QVERIFY(keys);
        const auto problem = key_notation_problem(keys->toStdString());
        QVERIFY2(!problem, problem ? problem->c_str() : "");
    }
};

QTEST_GUILESS_MAIN(KeyNotationTest)
#include "test_key_notation.moc"
