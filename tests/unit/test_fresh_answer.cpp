#include "platform/wayland/common/fresh_answer.h"

#include <QTest>

using namespace quorvia;

// A question to a compositor, as sway's tree and Hyprland's active window are asked: the test plays the
// compositor, answering and sending events.
class FreshAnswerTest : public QObject {
    Q_OBJECT

    int _sent = 0;
    bool _sending_works = true;
    FreshAnswer _question{[this] {
        if (!_sending_works) {
            return false;
        }
        ++_sent;
        return true;
    }};

private Q_SLOTS:
    void init() {
        _question.forget();
        _sent = 0;
        _sending_works = true;
    }

    void an_answer_with_no_event_meanwhile_is_taken() {
        _question.ask();
        QVERIFY(_question.waiting());
        QVERIFY(_question.answered());
        QVERIFY(!_question.waiting());
        QCOMPARE(_sent, 1);
    }

    // Whatever changed while the question was on its way, one more question covers it.
    void an_event_while_the_question_is_on_its_way_asks_again_once() {
        _question.ask();
        _question.ask();
        _question.changed();
        _question.ask();
        QCOMPARE(_sent, 1);
        QVERIFY(!_question.answered());
        QCOMPARE(_sent, 2);
        QVERIFY(_question.waiting());
        QVERIFY(_question.answered());
        QCOMPARE(_sent, 2);
    }

    void a_change_with_nothing_asked_sets_no_answer_aside() {
        _question.changed();
        _question.ask();
        QVERIFY(_question.answered());
        QCOMPARE(_sent, 1);
    }

    void a_question_that_cannot_be_sent_is_not_waited_for() {
        _sending_works = false;
        _question.ask();
        QVERIFY(!_question.waiting());
        _sending_works = true;
        _question.ask();
        QVERIFY(_question.waiting());
        QCOMPARE(_sent, 1);
    }

    // A connection dropped and made again: nothing of the old question is set aside or waited for.
    void a_forgotten_question_is_asked_afresh() {
        _question.ask();
        _question.changed();
        _question.forget();
        QVERIFY(!_question.waiting());
        _question.ask();
        QCOMPARE(_sent, 2);
        QVERIFY(_question.answered());
    }
};

QTEST_GUILESS_MAIN(FreshAnswerTest)
#include "test_fresh_answer.moc"
