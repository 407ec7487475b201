#include "ui/app_icon.h"

#include <QPainter>
#include <QPixmap>
#include <QTransform>

namespace quorvia {

namespace {

const QPointF letter_centre(app_icon_ring_centre_x, app_icon_ring_centre_y);

// Bold shapes, so that the Q still reads on a 16-pixel icon, where its stroke is under two pixels wide.
QPainterPath key_skirt() {
    QPainterPath path;
    path.addRoundedRect(QRectF(12, 18, 232, 226), 48, 48);
    return path;
}

QPainterPath key_face() {
    QPainterPath path;
    path.addRoundedRect(QRectF(34, 28, 188, 172), 36, 36);
    return path;
}

QPainterPath letter_ring() {
    const QPointF centre = letter_centre;
    QPainterPath ring;
    ring.setFillRule(Qt::OddEvenFill);
    ring.addEllipse(centre, 60, 60);
    ring.addEllipse(centre, 31, 31);
    return ring;
}

// The tail crosses the ring's lower right from inside, as a Q's does.
QPainterPath letter_tail() {
    QPainterPath tail;
    tail.addRect(QRectF(14, -15, 64, 30));
    return tail * QTransform().translate(letter_centre.x(), letter_centre.y()).rotate(45);
}

} // namespace

std::vector<AppIconLayer> app_icon_layers() {
    return {
        {key_skirt(), QColor(0x4C, 0x1D, 0x95)},
        {key_face(), app_icon_face_colour},
        {letter_ring(), QColor(Qt::white)},
        {letter_tail(), QColor(Qt::white)},
    };
}

QImage app_icon_image(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.scale(qreal(size) / app_icon_units, qreal(size) / app_icon_units);
    for (const AppIconLayer& layer : app_icon_layers()) {
        painter.fillPath(layer.path, layer.colour);
    }
    painter.end();
    return image;
}

QIcon app_icon() {
    QIcon icon;
    for (const int size : {16, 20, 24, 32, 40, 48, 64, 128, 256}) {
        icon.addPixmap(QPixmap::fromImage(app_icon_image(size)));
    }
    return icon;
}

} // namespace quorvia
