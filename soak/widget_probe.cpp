// A measuring probe for the soak test, not part of the program: built as a shared library and loaded into
// the unchanged program with LD_PRELOAD. Once the application object exists, it prints the number of live
// widgets (QApplication::allWidgets) on standard error every second, as "soak-probe widgets=N".
#include <QApplication>
#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

namespace {

void start_probe() {
    auto* timer = new QTimer(QCoreApplication::instance());
    QObject::connect(timer, &QTimer::timeout, [] {
        std::fprintf(stderr, "soak-probe widgets=%lld\n",
                     static_cast<long long>(QApplication::allWidgets().size()));
        std::fflush(stderr);
    });
    timer->start(1000);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(start_probe)
