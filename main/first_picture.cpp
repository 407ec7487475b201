#include "main/first_picture.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <utility>

namespace quorvia {
namespace {

constexpr std::chrono::seconds longest_wait{1};

// Watches the paint events of the window and of every widget in it until the first one, then lets the
// loop finish that picture (its copy to the screen) before the work.
class FirstPaintWatch : public QObject {
public:
    FirstPaintWatch(QWidget& window, std::function<void()> work)
        : QObject(&window), _window(window), _work(std::move(work)) {
        QCoreApplication::instance()->installEventFilter(this);
        QTimer::singleShot(longest_wait, this, [this] { _run_soon(); });
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == &_window) {
            _run_soon();
        }
        return false;
    }

private:
    void _run_soon() {
        if (!_work) {
            return;
        }
        QCoreApplication::instance()->removeEventFilter(this);
        QTimer::singleShot(0, &_window, std::exchange(_work, {}));
        deleteLater();
    }

    QWidget& _window;
    std::function<void()> _work;
};

} // namespace

void after_first_picture(QWidget& window, std::function<void()> work) {
    if (!window.isVisible()) {
        QTimer::singleShot(0, &window, std::move(work));
        return;
    }
    new FirstPaintWatch(window, std::move(work));
}

} // namespace quorvia
