// The floor the program's costs are compared with: the least a Qt program of this shape can cost. One
// frameless 320x450 tool window with a title, one category and two rows in a scroll area, a tray icon with a
// one-entry menu and a 100 ms timer whose slot does nothing. It reads no file, no style sheet, no catalogue.
#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QScrollArea>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

namespace quorvia {
namespace {

QWidget* make_row(const QString& keys, const QString& description, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->addWidget(new QLabel(keys, row), 0, Qt::AlignTop);
    auto* text = new QLabel(description, row);
    text->setWordWrap(true);
    layout->addWidget(text, 1);
    return row;
}

QPixmap tray_pixmap() {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor("#7C3AED"));
    painter.drawRoundedRect(QRectF(4, 4, 24, 24), 8, 8, Qt::AbsoluteSize);
    return pixmap;
}

} // namespace
} // namespace quorvia

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);

    QWidget window;
    window.setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowDoesNotAcceptFocus);
    window.setAttribute(Qt::WA_ShowWithoutActivating);
    window.setFixedSize(320, 450);
    auto* outer = new QVBoxLayout(&window);
    outer->addWidget(new QLabel("Quorvia", &window));
    auto* scroll = new QScrollArea(&window);
    scroll->setWidgetResizable(true);
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->addWidget(new QLabel("Fichier", content));
    column->addWidget(quorvia::make_row("Ctrl+N", "Nouveau", content));
    column->addWidget(quorvia::make_row("Ctrl+S", "Enregistrer", content));
    column->addStretch(1);
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);
    if (const QScreen* screen = window.screen()) {
        const QRect available = screen->availableGeometry();
        window.move(available.right() - 320 - 20 + 1, available.bottom() - 450 - 60 + 1);
    }
    window.show();

    QMenu menu;
    QObject::connect(menu.addAction("Quitter"), &QAction::triggered, &app, &QCoreApplication::quit);
    QSystemTrayIcon tray(QIcon(quorvia::tray_pixmap()));
    tray.setContextMenu(&menu);
    tray.show();

    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, &app, [] {});
    timer.start(100);
    return QApplication::exec();
}
