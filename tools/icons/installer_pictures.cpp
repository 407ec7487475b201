#include "tools/icons/installer_pictures.h"

#include "ui/app_icon.h"

#include <QLinearGradient>
#include <QPainter>

namespace quorvia {

QImage installer_wizard_picture() {
    QImage image(164, 314, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient violet(0, 0, 0, image.height());
    violet.setColorAt(0, QColor(0x8B, 0x5C, 0xF6));
    violet.setColorAt(1, QColor(0x3B, 0x0F, 0x80));
    painter.fillRect(image.rect(), violet);
    painter.setRenderHint(QPainter::Antialiasing);
    // A row of faint keys along the bottom, then the icon itself above the middle.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 28));
    for (int x = -10; x < image.width(); x += 42) {
        painter.drawRoundedRect(QRectF(x, 250, 36, 34), 7, 7);
        painter.drawRoundedRect(QRectF(x + 21, 210, 36, 34), 7, 7);
    }
    painter.drawImage(QPointF(22, 64), app_icon_image(120));
    painter.end();
    return image;
}

QImage installer_header_picture() {
    QImage image(150, 57, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.drawImage(QPointF(image.width() - 52, 5), app_icon_image(48));
    painter.end();
    return image;
}

} // namespace quorvia
